#pragma once
// Number parsing for model text files, always in the C locale whatever the process locale.
#include <charconv>
#include <cmath>
#include <cstdint>

namespace textnumbers {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

inline const char* SkipSpace(const char* p, const char* end) {
    while (p < end && IsSpace(*p)) ++p;
    return p;
}

// Reads one finite float at p after optional white space, the way a C-locale stream reads it
// (a leading sign is accepted); returns the position after it, or nullptr when there is none.
// Not-a-number, infinities and out-of-range values count as unreadable.
inline const char* ReadFloat(const char* p, const char* end, float& value) {
    p = SkipSpace(p, end);
    if (p < end && *p == '+') {
        ++p;
        if (p < end && (*p == '-' || *p == '+')) return nullptr;
    }
    if (p >= end) return nullptr;
    // Only decimal spellings are accepted: the letters i and n would start inf/nan.
    const char first = (*p == '-' && p + 1 < end) ? p[1] : *p;
    if (!((first >= '0' && first <= '9') || first == '.')) return nullptr;
    const auto [next, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(value)) return nullptr;
    return next;
}

}  // namespace textnumbers
