// The native format over files.
#include "exchange/checked_file.h"

#include <trivolex/exchange.h>

namespace Trivolex {

// The file is only borrowed: the callback never closes it, so it must stay open as long as the
// callback is used.
SaveRestoreToFileCallback::SaveRestoreToFileCallback(std::FILE* file) : file_(file) {
    throwUnless(file, eFilePointerIsNull);
}

void SaveRestoreToFileCallback::saveBytes(const void* buffer, int size) {
    throwUnless(buffer, ePointerIsNull);
    // The block is written as a single item, so a partial write counts as a failure, as does a
    // size of zero.
    throwUnless(size > 0 && std::fwrite(buffer, size, 1, file_) == 1, eFileWriteError);
}

void SaveRestoreToFileCallback::restoreBytes(void* buffer, int size) {
    throwUnless(buffer, ePointerIsNull);
    throwUnless(size > 0 && std::fread(buffer, size, 1, file_) == 1, eFileReadError);
}

void Body::save(std::FILE* file) const {
    SaveRestoreToFileCallback callback(file);
    save(&callback);
    flushChecked(file);
}

void Body::save(const wchar_t* path) const {
    File file = openChecked(path, "wb");
    save(file.get());
    closeChecked(std::move(file));
}

Body Body::restore(std::FILE* file) {
    SaveRestoreToFileCallback callback(file);
    return restore(&callback);
}

// The temporary file lives until the end of the full expression, so it is closed only after the
// body has been read.
Body Body::restore(const wchar_t* path) { return restore(openChecked(path, "rb").get()); }

}  // namespace Trivolex
