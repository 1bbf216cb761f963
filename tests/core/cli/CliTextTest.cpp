// Numbers as tessavy-cli prints them: fixed decimals, and exponent form for values whose fixed
// form would not fit the buffer (never uninitialised bytes).
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "../../../cli/CliText.h"

TEST(CliText, FixedFallsBackToExponentFormForHugeValues) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {1000.0, 3, "1000.000"},  {-2.5, 1, "-2.5"},        {1e21, 3, "1000000000000000000000.000"},
        {1.5e63, 3, "1.500e+63"}, {-4e100, 1, "-4.0e+100"}, {std::numeric_limits<double>::max(), 3, "1.798e+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value;
}
