#pragma once
// Values in the line-oriented text files (settings, fixtures, projects): always the C conventions
// (a decimal point), whatever locale the toolkit or the user has set for the process.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Without leading and trailing blanks (space, tab, carriage return, line feed).
std::string TrimBlanks(std::string_view text);

// The leading number of `text` as the C library reads it (trailing text is ignored, "5mm" gives
// 5); nothing when no number can be read, it is out of range, or it is not finite (the words
// nan, inf and infinity count as no number).
// `outOfRange`, when given, is set to whether the text does hold a number that is not finite or
// lies beyond the type's range (nan, inf, 1e999; 1e308 for a float), as against no number at all.
std::optional<float> ParseLeadingFloat(const std::string& text, bool* outOfRange = nullptr);
std::optional<double> ParseLeadingDouble(const std::string& text, bool* outOfRange = nullptr);
std::optional<long> ParseLeadingLong(const std::string& text, bool* outOfRange = nullptr);

// The numbers of one file that were present but not finite or out of range, and so read as the
// field's fallback: gathered while reading and told once for the whole file, naming each entry's
// section and key and the value used instead.
class OutOfRangeNumbers {
public:
    void Add(const std::string& section, const std::string& key, const std::string& value, const std::string& used);
    bool Empty() const { return count == 0; }
    std::size_t Count() const { return count; }
    // "The project file has a number that is not finite or out of range; it was read as its
    // default: [gate.0] posX = nan (read as 0)." For several: "... has 3 numbers that are ...;
    // they were read as their defaults: [a] x = nan (read as 0), [b] ..." (the first ten named).
    // `file` is "project file", "fixture file" and so on. Empty when there was none.
    std::string Message(const std::string& file) const;

private:
    std::vector<std::string> entries;  // "[section] key = value (read as used)", the first ten
    std::size_t count = 0;
};

// As "%g" with the given precision prints the value in the C locale (6: as a default output
// stream prints a float).
std::string FormatGeneral(float value, int precision = 6);
std::string FormatGeneral(double value, int precision);
