// The Registration Keys card: its place toggle starts the key tool, its Diameter field is the
// parameter Auto Keys places by, and Clear all removes every key in one step.
#include <wx/tglbtn.h>

#include "FeatureWindowTest.h"
#include "mould/KeyPlacement.h"

using namespace featuretest;

TEST_F(FeatureWindowTest, TheKeysCardDrivesTheKeyToolAndTheKeySize) {
    Open(fixtureDef);
    const mainid::KindButtonIds ids = mainid::KindButtons(FeatureKind::Key);
    auto* place = wxDynamicCast(frame->FindWindow(ids.place), wxToggleButton);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetLabel(), "Place Registration Key");
    for (int id : {ids.edit, ids.remove, ids.clear}) EXPECT_NE(frame->FindWindow(id), nullptr) << id;
    Command(wxEVT_TOGGLEBUTTON, ids.place, true);
    EXPECT_EQ(View()->GetMode(), InteractionMode::Of(ToolVerb::Place, FeatureKind::Key));
    Command(wxEVT_TOGGLEBUTTON, ids.place, false);
    EXPECT_EQ(View()->GetMode(), InteractionMode::Idle);

    EXPECT_EQ(Text(Field(Param::KeyDiameter)), "8.0");
    EXPECT_EQ(Text(Field(Param::KeyHeight)), "4.0");
    EXPECT_EQ(Text(Field(Param::KeyClearance)), "0.2");
    wxTextCtrl* diameter = Field(Param::KeyDiameter);
    diameter->SelectAll();
    diameter->WriteText("10");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, diameter->GetId());
    enter.SetEventObject(diameter);
    diameter->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(View()->Document().parameters.keyDiameter, 10.0f);

    // The 10 mm key's pocket rim (5 + 0.2 / cos 10 = 5.2031) the margin in from the block's sides.
    Command(wxEVT_MENU, mainid::AutoKeys);
    const std::vector<RegistrationKey>& keys = View()->Document().features.keys;
    ASSERT_EQ(keys.size(), 4u);
    const float inset = 60.0f - 5.2030853f - kKeyMargin;
    EXPECT_NEAR(keys[0].posX, -inset, 1e-3f);
    EXPECT_NEAR(keys[0].posZ, -inset, 1e-3f);

    Command(wxEVT_BUTTON, ids.clear);
    EXPECT_TRUE(View()->Document().features.keys.empty());
    EXPECT_EQ(View()->History().UndoName(), "Clear Registration Keys");
}
