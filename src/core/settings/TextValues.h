#pragma once
// Values in the line-oriented text files (settings, fixtures, projects): always the C conventions
// (a decimal point), whatever locale the toolkit or the user has set for the process.
#include <optional>
#include <string>
#include <string_view>

// Without leading and trailing blanks (space, tab, carriage return, line feed).
std::string TrimBlanks(std::string_view text);

// The leading number of `text` as the C library reads it (trailing text is ignored, "5mm" gives
// 5); nothing when no number can be read, it is out of range, or it is not finite (the words
// nan, inf and infinity count as no number).
std::optional<float> ParseLeadingFloat(const std::string& text);
std::optional<double> ParseLeadingDouble(const std::string& text);
std::optional<long> ParseLeadingLong(const std::string& text);

// As "%g" with the given precision prints the value in the C locale (6: as a default output
// stream prints a float).
std::string FormatGeneral(float value, int precision = 6);
std::string FormatGeneral(double value, int precision);
