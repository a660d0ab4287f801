/*
 * Completes a file name with the DXF extension unless it already ends in it, in upper or lower
 * case.
 */
#include <trivolex/topology/functions.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace Trivolex {

// The buffer out needs room for the name and five more characters, including the terminator.
void appendDxfExtension(const wchar_t* name, wchar_t* out) {
    throwUnless(name && out, ePointerIsNull);
    constexpr std::wstring_view kExtension = L".dxf";
    std::wstring completed = name;
    // The minimum keeps the start from wrapping below zero for names shorter than the extension.
    const std::wstring ending = completed.substr(completed.size() - std::min(completed.size(), kExtension.size()));
    if (!std::ranges::equal(ending, kExtension, {}, [](wchar_t letter) { return wchar_t(std::towlower(letter)); }))
        completed += kExtension;
    std::copy_n(completed.c_str(), completed.size() + 1, out);
}

}  // namespace Trivolex
