/*
 * Formats and parses numbers with std::to_chars and std::from_chars, which ignore the locale. The
 * add methods append to one fixed buffer and return the object, so that calls chain; the parsers
 * first pass their text through withoutLead.
 */
#include "exchange/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Trivolex {
namespace {

/// Drops the white space and the plus sign that std::from_chars does not accept.
std::string_view withoutLead(std::string_view text) {
    // Blank text gives npos, which std::min turns into the full length. "+-5" keeps its plus and
    // so parses as 0, not as -5.
    text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    return text;
}

}  // namespace

NumberText& NumberText::add(std::string_view characters) {
    size_ += characters.copy(characters_.data() + size_, characters_.size() - size_);
    return *this;
}

NumberText& NumberText::add(int value) {
    char* const first = characters_.data();
    size_ = std::to_chars(first + size_, first + characters_.size(), value).ptr - first;
    return *this;
}

NumberText& NumberText::add(double value, int digits) {
    char* const first = characters_.data();
    size_ =
        std::to_chars(first + size_, first + characters_.size(), value, std::chars_format::general, digits).ptr - first;
    return *this;
}

int parseInt(std::string_view text) {
    text = withoutLead(text);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double parseDouble(std::string_view text) {
    text = withoutLead(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc::result_out_of_range) return value;

    const std::string_view number(text.data(), end);
    // from_chars leaves value alone here, so the sign of the exponent decides: "1e-400" gives 0
    // and "-1e400" minus infinity. The search starts at 1 to pass over the number's own minus.
    const bool hasNegativeExponent = number.find('-', 1) != number.npos;
    const double size = hasNegativeExponent ? 0 : std::numeric_limits<double>::infinity();
    return number.starts_with('-') ? -size : size;
}

}  // namespace Trivolex
