/*
 * Converts between text and numbers independently of the process locale. The parsers share one
 * pattern: clear errno, call the C library function that takes a locale, then reject the result if
 * nothing was consumed or errno reports a range error. Formatting goes through std::to_chars,
 * which never consults a locale.
 */
#include "settings/TextValues.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale() {
    // Created once, on first use, and kept for the life of the process.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

template <typename T>
std::string Format(T value, int precision) {
    char buffer[64];
    // With precision 6, 0.1f gives "0.1" and 1234567.0 gives "1.23457e+06".
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    // For " a b " first is 1 and last is 3, so three characters are kept.
    return std::string(text.substr(first, last - first + 1));
}

std::optional<float> ParseLeadingFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // A successful call does not clear errno, so an ERANGE left by earlier code would reject a
    // good number.
    errno = 0;
    const float value = strtof_l(begin, &end, CLocale());
    // "nan", "inf" and "infinity" are words, not numbers: no field of these files can mean one.
    if (end == begin || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> ParseLeadingDouble(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(begin, &end, CLocale());
    if (end == begin || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long> ParseLeadingLong(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = strtol_l(begin, &end, 10, CLocale());
    if (end == begin || errno == ERANGE) return std::nullopt;
    return value;
}

std::string FormatGeneral(float value, int precision) { return Format(value, precision); }
std::string FormatGeneral(double value, int precision) { return Format(value, precision); }
