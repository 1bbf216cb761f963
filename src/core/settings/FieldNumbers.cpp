/*
 * Turns typed text into a number or nothing. NumberBody trims the text and refuses what cannot
 * start a decimal; std::from_chars must then consume the rest to its last character. The float
 * parser builds on the double one, so both read the same spellings and differ only in range.
 */
#include "settings/FieldNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The text without surrounding white space and without a leading "+"; empty when what is left
// cannot start a decimal number (a second sign, letters as in "inf" or "nan", nothing at all).
std::string_view NumberBody(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') {
        // from_chars accepts no leading plus, so it is dropped here.
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return {};  // one sign only
    }
    if (text.empty()) return {};
    // A lone "-" is tested as itself and refused; "-.5" is judged by its point.
    const char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    if (!((first >= '0' && first <= '9') || first == '.')) return {};
    return text;
}

}  // namespace

std::optional<double> ParseNumberText(std::string_view text) {
    const std::string_view body = NumberBody(text);
    if (body.empty()) return std::nullopt;
    double value = 0.0;
    const char* last = body.data() + body.size();
    const auto [end, error] = std::from_chars(body.data(), last, value, std::chars_format::general);
    // "0x10" stops at the x, with end short of last, so it is refused and not read as 0.
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> ParseFloatNumberText(std::string_view text) {
    const std::optional<double> value = ParseNumberText(text);
    // Compared as double before the cast, since converting an out-of-range value to float is
    // undefined; 1e39 ends here.
    if (!value || std::abs(*value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<long long> ParseWholeNumberText(std::string_view text) {
    const std::string_view body = NumberBody(text);
    if (body.empty()) return std::nullopt;
    long long value = 0;
    const char* last = body.data() + body.size();
    const auto [end, error] = std::from_chars(body.data(), last, value, 10);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}
