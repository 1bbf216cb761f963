#include "settings/FieldTable.h"

#include <cstdint>

std::optional<float> ReadFloatValue(const std::string& value, FieldReading& reading, const std::string& used) {
    bool outOfRange = false;
    const std::optional<float> number = ParseLeadingFloat(value, &outOfRange);
    if (outOfRange) reading.Note(value, used);
    return number;
}

std::optional<double> ReadDoubleValue(const std::string& value, FieldReading& reading, const std::string& used) {
    bool outOfRange = false;
    const std::optional<double> number = ParseLeadingDouble(value, &outOfRange);
    if (outOfRange) reading.Note(value, used);
    return number;
}

int ReadIntValue(const std::string& value, FieldReading& reading, int fallback) {
    bool outOfRange = false;
    const std::optional<long> number = ParseLeadingLong(value, &outOfRange);
    const bool fits = number && *number >= INT32_MIN && *number <= INT32_MAX;
    if (outOfRange || (number && !fits)) reading.Note(value, std::to_string(fallback));
    return fits ? static_cast<int>(*number) : fallback;
}

bool ReadBoolValue(const std::string& value) { return value == "true" || value == "1" || value == "yes"; }
