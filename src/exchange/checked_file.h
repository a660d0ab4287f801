// File operations that throw when they fail. A full disk often shows only when the buffer is flushed, so nothing counts
// as written before flushChecked or closeChecked has returned.
#pragma once

#include "geometry/platform.h"

#include <trivolex/error_code.h>

#include <string_view>

namespace Trivolex {

inline File openChecked(const wchar_t* path, const char* mode) {
    throwUnless(path, eFileNameIsNull);
    File file = openFile(path, mode);
    throwUnless(file != nullptr, eFileOpenError);
    return file;
}

inline void writeChecked(std::FILE* file, std::string_view text) {
    throwUnless(std::fwrite(text.data(), 1, text.size(), file) == text.size(), eFileWriteError);
}

inline void flushChecked(std::FILE* file) { throwUnless(std::fflush(file) == 0, eFileWriteError); }

inline void closeChecked(File file) { throwUnless(std::fclose(file.release()) == 0, eFileWriteError); }

}  // namespace Trivolex
