// The status bar's hint for each viewport tool.
#include <gtest/gtest.h>

#include <string>

#include "viewport/ModeHints.h"

namespace {
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

// Each row pairs a mode with the sentences its hint must or must not contain, while the framing
// sentence is expected in every row, Idle included.
TEST(ToolHints, TheStatusHintTellsEscapeFramingAndTheSnap) {
    const struct {
        InteractionMode mode;
        bool escape, snap;
    } cases[] = {
        {InteractionMode::Idle, false, false},        {InteractionMode::PlaceVent, true, true},
        {InteractionMode::PlaceGate, true, true},     {InteractionMode::PlaceRunner, true, false},
        {InteractionMode::PlaceEjector, true, false}, {InteractionMode::RemoveGate, true, false},
        {InteractionMode::EditVent, true, true},      {InteractionMode::EditSprue, true, false},
        {InteractionMode::AlignFace, true, false},    {InteractionMode::AlignMidplane, true, false},
    };
    for (const auto& c : cases) {
        const std::string hint = ToolHintText(c.mode);
        EXPECT_TRUE(Has(hint, "F frames the scene.")) << hint;
        // Comparing with the flag checks both directions: Idle fails if it gains this sentence,
        // PlaceVent if it loses it.
        EXPECT_EQ(Has(hint, "Escape ends the tool."), c.escape) << hint;
        // The match is on literal text, so changing the 8 mm or the wording in the hint needs the
        // same change here.
        EXPECT_EQ(Has(hint, "snaps to the parting line within 8 mm"), c.snap) << hint;
    }
}
