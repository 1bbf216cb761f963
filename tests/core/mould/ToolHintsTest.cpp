// The tooltips and the status bar's texts of the main window's tools.
#include <gtest/gtest.h>

#include <string>

#include "mould/ToolHints.h"

namespace {
// Case-sensitive substring search. An empty part is found in any text, so a row with an empty
// mustSay would check nothing.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

// Each row pins only a fragment of the tip, so the wording around it may change freely.
TEST(ToolHints, EveryToolCardAndPlaceButtonHasATipWithItsKeys) {
    const struct {
        const char* label;
        const char* mustSay;
    } cases[] = {
        {"Move", "Esc: Cancel"},           {"Rotate", "about their middle"},
        {"Scale", "about their middle"},   {"Center", "origin"},
        {"Pattern", "Esc: Cancel"},        {"Align Face", "Esc ends it"},
        {"Align Midplane", "Esc ends it"}, {"Place Sprue", "injection point"},
        {"Place Runner", "Esc ends it"},   {"Place Gate", "within 8 mm"},
        {"Place Vent", "within 8 mm"},     {"Place Ejector", "Esc ends it"},
        {"Arrange", "(A)"},                {"Import Model", "Ctrl+I"},
        {"Generate Mould", "Ctrl+G"},      {"Export", "Ctrl+E"},
        {"Auto Feed", "sprue"},            {"Auto Ejectors", "ejector"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Has(ToolTipText(c.label), c.mustSay)) << c.label << ": " << ToolTipText(c.label);
    // An unknown label gives an empty text, not an error.
    EXPECT_EQ(ToolTipText("No Such Tool"), "");
}

// Positions come in millimetres: metric shows one decimal, imperial divides by 25.4 and shows
// three, so 100 becomes 3.937. The -0.04 row must round to 0.0 without a minus sign, which plain
// printf rounding would keep.
TEST(ToolHints, ThePointerPositionIsShownInTheDisplayUnit) {
    const struct {
        float x, z;
        UnitSystem units;
        const char* text;
    } cases[] = {
        {12.5f, -3.0f, UnitSystem::Metric, "X 12.5  Z -3.0 mm"},
        {0.04f, -0.04f, UnitSystem::Metric, "X 0.0  Z 0.0 mm"},
        {25.4f, -12.7f, UnitSystem::Imperial, "X 1.000  Z -0.500 in"},
        {100.0f, 0.0f, UnitSystem::Imperial, "X 3.937  Z 0.000 in"},
    };
    // Compares the whole text, so the two spaces before Z count too.
    for (const auto& c : cases) EXPECT_EQ(PartingPlanePositionText(c.x, c.z, c.units), c.text);
}
