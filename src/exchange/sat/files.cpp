// SAT text into files.
#include "exchange/checked_file.h"
#include "exchange/number_text.h"

#include <trivolex/exchange.h>

namespace Trivolex {

SaveToSatFileCallback::SaveToSatFileCallback(std::FILE* file) : file_(file) { throwUnless(file, eFilePointerIsNull); }

// The dollar sign marks a reference: index 5 is written as " $5", the plain integer 5 as " 5".
void SaveToSatFileCallback::saveRecordIndex(int index) { writeChecked(file_, NumberText().add(" $").add(index)); }

// Adds no separator, so the text must bring its own spaces. A null pointer writes nothing.
void SaveToSatFileCallback::saveString(const char* text) { writeChecked(file_, text ? text : ""); }

void SaveToSatFileCallback::saveDouble(double value) {
    constexpr int kDigits = 16;
    writeChecked(file_, NumberText().add(" ").add(value, kDigits));
}

void SaveToSatFileCallback::saveInt(int value) { writeChecked(file_, NumberText().add(" ").add(value)); }

void Body::saveToSat(std::FILE* file, bool colors) const {
    SaveToSatFileCallback callback(file);
    saveToSat(&callback, colors);
    // Brings out write errors that still wait in the buffer. The file stays open for the caller.
    flushChecked(file);
}

void Body::saveToSat(const wchar_t* path, bool colors) const {
    File file = openChecked(path, "w");
    saveToSat(file.get(), colors);
    closeChecked(std::move(file));
}

}  // namespace Trivolex
