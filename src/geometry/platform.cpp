/*
 * Implements file opening, text narrowing and formatted printing once for Windows and once for
 * other systems. printTo is shared: it formats the whole text first and hands it to the `write` of
 * the platform.
 */
#include "geometry/platform.h"

#include <trivolex/error_code.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace Trivolex {

#ifdef _WIN32

File openFile(const wchar_t* path, const char* mode) {
    // Widens the mode character by character, which suits plain ASCII modes.
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return File(path ? _wfopen(path, wideMode.c_str()) : nullptr);
}

std::string toNarrow(const wchar_t* text) {
    const int length = static_cast<int>(std::wcslen(text));
    // The first call only measures, the second fills the string. The length excludes the
    // terminator, which std::string supplies itself.
    std::string narrow(WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

static void write(const char* text, std::FILE* file) { std::fputs(text, file); }

#else

File openFile(const wchar_t* path, const char* mode) {
    return File(path ? std::fopen(toNarrow(path).c_str(), mode) : nullptr);
}

std::string toNarrow(const wchar_t* text) {
    constexpr char32_t kLastCodePoint = 0x10FFFF, kReplacement = 0xFFFD;
    constexpr unsigned kLeadByte[] = {0x00, 0xC0, 0xE0, 0xF0};
    std::string utf8;
    for (; *text; ++text) {
        const auto given = static_cast<char32_t>(*text);
        const bool isScalar = given <= kLastCodePoint && (given < 0xD800 || given > 0xDFFF);  // no surrogate halves
        const char32_t code = isScalar ? given : kReplacement;
        // The number of bytes after the lead byte, which also selects the lead byte's marker.
        // U+20AC has two: the lead byte becomes E2, and the loop adds 82 and AC from six bits
        // each.
        const int trailing = (code >= 0x80) + (code >= 0x800) + (code >= 0x10000);
        utf8 += static_cast<char>(kLeadByte[trailing] | code >> 6 * trailing);
        for (int i = trailing - 1; i >= 0; --i) utf8 += static_cast<char>(0x80 | (code >> 6 * i & 0x3F));
    }
    return utf8;
}

// With mode 0, fwide only asks for the orientation. A stream without one yet gives 0 and takes the
// narrow branch.
static void write(const char* text, std::FILE* file) {
    // A stream takes only the kind of character that was first written to it.
    if (std::fwide(file, 0) > 0)
        std::fwprintf(file, L"%s", text);
    else
        std::fputs(text, file);
}

#endif

void printTo(std::FILE* file, const char* format, ...) {
    throwUnless(file, eFilePointerIsNull);
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    // An empty text or a formatting error writes nothing.
    if (length <= 0) return;

    std::string text(length, '\0');
    // The first pass has used up the argument list, so it must be started again.
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    write(text.c_str(), file);
}

}  // namespace Trivolex
