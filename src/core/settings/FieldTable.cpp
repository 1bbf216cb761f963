/*
 * Splits the text of a sectioned "key = value" file into callbacks and turns single values into
 * numbers or flags. The three number readers lean on the lenient parsers and use FieldReading to
 * record a value that was present but out of range. The float and double readers return an empty
 * optional and leave the fallback to the caller, while the integer reader applies it itself.
 */
#include "settings/FieldTable.h"

#include <cstdint>

#include "settings/TextFileRead.h"

void ForEachSectionLine(std::string_view text, const std::function<void(const std::string& name)>& header,
                        const std::function<void(const std::string& key, const std::string& value)>& entry) {
    ForEachTextLine(text, [&](std::string_view raw) {
        const std::string line = TrimBlanks(raw);
        if (line.empty() || line.front() == '#') return;
        // "[ left gate ]" names the section "left gate"; "[]" and a lone "[" both give an empty
        // name.
        if (line.front() == '[') {
            header(line.size() >= 2 ? TrimBlanks(std::string_view(line).substr(1, line.size() - 2)) : std::string());
            return;
        }
        // Only the first '=' splits, so "note = a=b" yields the key "note" and the value "a=b".
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return;
        entry(TrimBlanks(std::string_view(line).substr(0, equals)),
              TrimBlanks(std::string_view(line).substr(equals + 1)));
    });
}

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
    // Where long has 64 bits, 3000000000 parses but fails here, so it is noted and the fallback
    // returned. The leading test keeps an empty optional from being dereferenced.
    const bool fits = number && *number >= INT32_MIN && *number <= INT32_MAX;
    if (outOfRange || (number && !fits)) reading.Note(value, std::to_string(fallback));
    return fits ? static_cast<int>(*number) : fallback;
}

bool ReadBoolValue(const std::string& value) { return value == "true" || value == "1" || value == "yes"; }
