// Numbers as the C locale writes and reads them. The host may have set a locale with a decimal comma, which printf and
// scanf would follow.
#pragma once

#include <array>
#include <string_view>

namespace Trivolex {

/// A few numbers and the characters between them, gathered without allocating.
class NumberText {
public:
    NumberText& add(std::string_view characters);
    NumberText& add(int value);
    /// As "%.*g" writes it, for up to 17 significant digits.
    NumberText& add(double value, int digits);

    operator std::string_view() const { return {characters_.data(), size_}; }

private:
    std::array<char, 64> characters_;
    std::size_t size_ = 0;
};

// The number with which the text begins, after any white space; 0 if there is none.
int parseInt(std::string_view text);
/// A number too large for a double is infinite.
double parseDouble(std::string_view text);

}  // namespace Trivolex
