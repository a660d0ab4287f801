// All that differs between Linux and Windows: files by wide name, wide text, and formatted output.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#ifdef __MINGW32__
#define TRIVOLEX_PRINTF gnu_printf
#else
#define TRIVOLEX_PRINTF printf
#endif

namespace Trivolex {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// Null when the path is null or the file cannot be opened. On Linux the name is UTF-8, whatever the locale.
File openFile(const wchar_t* path, const char* mode);

/// UTF-8 on Linux, the default code page on Windows.
std::string toNarrow(const wchar_t* text);

/// As fprintf, but the text also appears in a stream that the host has switched to wide characters.
[[gnu::format(TRIVOLEX_PRINTF, 2, 3)]] void printTo(std::FILE* file, const char* format, ...);

}  // namespace Trivolex
