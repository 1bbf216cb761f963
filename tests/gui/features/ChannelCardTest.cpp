// The Cooling Channels card: its Place button starts the two-click tool, its fields are the
// channel parameters, and a typed diameter carries the default wall along in one step.
#include <wx/tglbtn.h>

#include "FeatureWindowTest.h"

using namespace featuretest;

// The wall is never typed here: it has to move because the diameter was accepted, and both changes
// must land in the same undo step.
TEST_F(FeatureWindowTest, TheChannelCardStartsItsToolAndItsDiameterCarriesTheWall) {
    Open(fixtureDef);
    const mainid::KindButtonIds ids = mainid::KindButtons(FeatureKind::Channel);
    auto* place = wxDynamicCast(frame->FindWindow(ids.place), wxToggleButton);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetLabel(), "Place Channel");
    // SetValue raises no event, so the toggle is set by hand first and the event sent after it,
    // the state a real click leaves behind.
    place->SetValue(true);
    Command(wxEVT_TOGGLEBUTTON, ids.place, true);
    EXPECT_EQ(View()->GetMode(), InteractionMode::Of(ToolVerb::Place, FeatureKind::Channel));
    Command(wxEVT_BUTTON, ids.remove);
    EXPECT_EQ(View()->GetMode(), InteractionMode::Of(ToolVerb::Remove, FeatureKind::Channel));
    // Pressing Remove while its mode is on turns the mode off again.
    Command(wxEVT_BUTTON, ids.remove);
    EXPECT_EQ(View()->GetMode(), InteractionMode::Idle);

    wxTextCtrl* diameter = Field(Param::ChannelDiameter);
    wxTextCtrl* wall = Field(Param::ChannelWall);
    ASSERT_NE(diameter, nullptr);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(Text(diameter), "8.0");
    EXPECT_EQ(Text(wall), "12.0");
    diameter->SelectAll();
    diameter->WriteText("10");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, diameter->GetId());
    enter.SetEventObject(diameter);
    diameter->GetEventHandler()->ProcessEvent(enter);
    guitest::Pump(20);
    // The wall follows at 1.5 times the diameter: 8 gives 12, so 10 gives 15.
    EXPECT_EQ(View()->Document().parameters.channelWall, 15.0f);
    EXPECT_EQ(Text(wall), "15");
    EXPECT_EQ(View()->History().UndoDepth(), 1u);
    Command(wxEVT_MENU, wxID_UNDO);
    guitest::Pump(20);
    // The fields opened with their initial text, 8.0 and 12.0. Undo rewrites them from the stored
    // numbers, which show no trailing zero.
    EXPECT_EQ(Text(wall), "12");
    EXPECT_EQ(Text(diameter), "8");
}
