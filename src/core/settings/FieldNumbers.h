#pragma once
// The one rule for a number the user types into a field, wherever the field is: the feature
// cards, the Move, Rotate, Scale and Pattern dialogs and the fixture editor. White space around
// the text is ignored; one optional sign ("+" or "-") and a decimal number in the C locale
// (digits with an optional point and exponent) must fill the rest. Infinities, NaN, hexadecimal
// and values beyond the range are not numbers, so "nan" takes the field's fallback like "abc".
#include <optional>
#include <string_view>

std::optional<double> ParseNumberText(std::string_view text);
// As above, and also refused when the value lies beyond the range of a 32-bit float.
std::optional<float> ParseFloatNumberText(std::string_view text);
// A whole number under the same white-space and sign rule (digits only, no point or exponent).
std::optional<long long> ParseWholeNumberText(std::string_view text);
