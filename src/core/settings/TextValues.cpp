/*
 * Converts numbers from and to text without depending on the process locale: reading goes through
 * the C library's locale-taking functions, writing through std::to_chars. The parsers return
 * nothing both for text without a number and for one that cannot be used, and only the optional
 * flag tells the two apart. OutOfRangeNumbers gathers the second kind while a file is read and
 * turns them into one message at the end.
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
    // Made on the first call and kept for the life of the process, so parsing a value does not
    // create a locale.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

template <typename T>
std::string Format(T value, int precision) {
    char buffer[64];
    // The precision must keep the text within the buffer; 17 digits of a double need at most 24
    // characters. No terminator is written, so the string is built up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, precision);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string TrimBlanks(std::string_view text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

namespace {

bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether what strtod read as a number that is not finite or out of range is one the file holds:
// "nan", "inf" and "1e999" are, the start of a word such as "info" is not.
bool PresentButUnusable(const char* end, bool rangeError, bool finite) {
    if (!rangeError && finite) return false;
    // For "info" the reading stops at the 'o', so it is just a word; for "inf" it stops at the end
    // of the text and counts as present.
    return rangeError || !IsLetterOrDigit(*end);
}

void Tell(bool* outOfRange, bool value) {
    if (outOfRange) *outOfRange = value;
}

}  // namespace

std::optional<float> ParseLeadingFloat(const std::string& text, bool* outOfRange) {
    Tell(outOfRange, false);
    const char* begin = text.c_str();
    char* end = nullptr;
    // The library sets errno on failure but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const float value = strtof_l(begin, &end, CLocale());
    if (end == begin) return std::nullopt;
    const bool rangeError = errno == ERANGE;
    // "nan", "inf" and "infinity" are words, not numbers: no field of these files can mean one.
    if (rangeError || !std::isfinite(value)) {
        Tell(outOfRange, PresentButUnusable(end, rangeError, std::isfinite(value)));
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseLeadingDouble(const std::string& text, bool* outOfRange) {
    Tell(outOfRange, false);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(begin, &end, CLocale());
    if (end == begin) return std::nullopt;
    const bool rangeError = errno == ERANGE;
    if (rangeError || !std::isfinite(value)) {
        Tell(outOfRange, PresentButUnusable(end, rangeError, std::isfinite(value)));
        return std::nullopt;
    }
    return value;
}

std::optional<long> ParseLeadingLong(const std::string& text, bool* outOfRange) {
    Tell(outOfRange, false);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = strtol_l(begin, &end, 10, CLocale());
    if (end == begin) return std::nullopt;
    // On overflow strtol returns the nearest limit of long, which would pass for a real value if
    // errno were not checked.
    if (errno == ERANGE) {
        Tell(outOfRange, true);
        return std::nullopt;
    }
    return value;
}

void OutOfRangeNumbers::Add(const std::string& section, const std::string& key, const std::string& value,
                            const std::string& used) {
    // Counted before the cap, so that Message can tell how many were left out: with 12 numbers it
    // names ten and adds "and 2 more".
    ++count;
    // A file of a million bad numbers is told by its count, not by a million lines.
    if (entries.size() >= 10) return;
    const std::string shown = value.size() > 40 ? value.substr(0, 40) + "..." : value;
    entries.push_back("[" + section + "] " + key + " = " + shown + " (read as " + used + ")");
}

std::string OutOfRangeNumbers::Message(const std::string& file) const {
    if (count == 0) return {};
    std::string text = "The " + file + " has ";
    text += count == 1 ? "a number that is not finite or out of range; it was read as its default: "
                       : std::to_string(count) +
                             " numbers that are not finite or out of range; they were read as their defaults: ";
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i > 0 ? ", " : "") + entries[i];
    if (count > entries.size()) text += ", and " + std::to_string(count - entries.size()) + " more";
    return text + ".";
}

std::string FormatGeneral(float value, int precision) { return Format(value, precision); }
std::string FormatGeneral(double value, int precision) { return Format(value, precision); }
