/*
 * Offers debugging aids: a log file, a polygon dump, a stopwatch and an assertion report. The log
 * is one global stream that dbgOpen sets and dbgPrint writes to; while none is open, dbgPrint does
 * nothing.
 */
#include <trivolex/debug.h>
#include <trivolex/geometry.h>

#include <cstdarg>
#include <ctime>

#include "geometry/platform.h"

namespace Trivolex {
namespace {

// Not a File: the host may still write to it while the module is being unloaded.
std::FILE* gDebugFile = nullptr;
std::clock_t gClockStart = 0;

}  // namespace

void dbgOpen(const wchar_t* path) {
    // Closes an earlier log first, so that its stream does not leak. If opening then fails, the
    // pointer is null and logging stays off.
    dbgClose();
    gDebugFile = openFile(path, "wt").release();
}

void dbgClose() {
    if (gDebugFile) std::fclose(gDebugFile);
    gDebugFile = nullptr;
}

std::FILE* dbgFile() { return gDebugFile; }

void dbgPrint(const wchar_t* format, ...) {
    if (!gDebugFile) return;
    throwUnless(format, ePointerIsNull);
    const std::string narrowFormat = toNarrow(format);
    // Longer messages are cut to 1007 characters and the terminator.
    char text[1008] = "";
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, narrowFormat.c_str(), arguments);
    va_end(arguments);
    // Passed as an argument, not as the format, so percent signs in the finished text are not
    // interpreted again.
    printTo(gDebugFile, "%s", text);
    std::fflush(gDebugFile);
}

void dbgPrintPolygonAsLisp(const Point3d* points, int count, bool closed, const wchar_t* path) {
    throwUnless(points || count <= 0, ePointerIsNull);
    const File file = openFile(path, "w");
    if (!file) return;
    printTo(file.get(), "\n(command \"_line\"\n");
    for (int i = 0; i < count; ++i)
        printTo(file.get(), "\"%22.16g,%22.16g,%22.16g\"\n", points[i].x, points[i].y, points[i].z);
    // An open polyline ends the command with an empty string, a closed one with the close option.
    printTo(file.get(), closed ? "\"_close\")\n\n" : " \"\")\n\n");
}

void startClock() { gClockStart = std::clock(); }

// Call startClock first; until then the start is 0.
double getClock() { return static_cast<double>(std::clock() - gClockStart) / CLOCKS_PER_SEC; }

// Reports a failure and returns, so execution continues after it.
void assertFunction(int condition, const wchar_t* file, int line, const wchar_t* expression) {
    if (condition) return;
    printTo(stderr, "\nAssertion");
    if (expression) printTo(stderr, " \"%s\"", toNarrow(expression).c_str());
    printTo(stderr, " failed in file %s, line %d\n", toNarrow(file ? file : L"").c_str(), line);
}

}  // namespace Trivolex
