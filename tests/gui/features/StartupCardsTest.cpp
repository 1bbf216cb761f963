// The start-up window builds the left panel's parts out of sight after its first frame: until
// then they are missing, afterwards the window is the same as one built at once, and whatever
// needs them earlier builds them first and finds them showing the window's state.
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FeatureWindowTest.h"
#include "scene/ParameterCommands.h"
#include "project/ProjectSession.h"
#include "widgets/ToolCard.h"

using namespace featuretest;

namespace {

// One line per window below `root`, depth first: what a user sees of it and what a test finds
// it by (explicit ids only; the toolkit numbers the others as they are made).
void Describe(wxWindow* window, int depth, std::vector<std::string>& out) {
    std::ostringstream line;
    line << std::string(static_cast<size_t>(depth), ' ') << wxString(window->GetClassInfo()->GetClassName()).utf8_str() << " id "
         << (window->GetId() > 0 ? window->GetId() : 0) << " '" << window->GetLabel().utf8_str() << "' name '"
         << window->GetName().utf8_str() << "' " << (window->IsShown() ? "shown" : "hidden")
         << (window->IsEnabled() ? "" : " disabled") << " at " << window->GetPosition().x << ','
         << window->GetPosition().y << " size " << window->GetSize().x << 'x' << window->GetSize().y << " font '"
         << window->GetFont().GetNativeFontInfoDesc().utf8_str() << "' colours "
         << window->GetForegroundColour().GetAsString(wxC2S_HTML_SYNTAX).utf8_str() << '/'
         << window->GetBackgroundColour().GetAsString(wxC2S_HTML_SYNTAX).utf8_str() << " tip '"
         << window->GetToolTipText().utf8_str() << "'";
    if (auto* text = wxDynamicCast(window, wxTextCtrl)) line << " text '" << text->GetValue().utf8_str() << "'";
    if (auto* choice = wxDynamicCast(window, wxChoice)) line << " choice '" << choice->GetStringSelection().utf8_str() << "'";
    if (auto* toggle = wxDynamicCast(window, wxToggleButton)) line << (toggle->GetValue() ? " pressed" : " released");
    out.push_back(line.str());
    for (wxWindow* child : window->GetChildren()) Describe(child, depth + 1, out);
}

// The tool cards light up under the pointer, wherever the screen's pointer happens to be.
void LeaveToolCards(wxWindow* window) {
    if (dynamic_cast<ToolCard*>(window)) {
        wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
        leave.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(leave);
    }
    for (wxWindow* child : window->GetChildren()) LeaveToolCards(child);
}

std::vector<std::string> LeftPanelOf(MainFrame* frame) {
    std::vector<std::string> out;
    frame->GetViewport()->WarpPointer(20, 20);
    LeaveToolCards(frame);
    // The whole column: the tools above the cards, the cards' list and its scrolling extent.
    wxWindow* column = frame->GetFeatureCardsWindow()->GetParent();
    Describe(column, 0, out);
    const wxSize extent = frame->GetFeatureCardsWindow()->GetVirtualSize();
    out.push_back("extent " + std::to_string(extent.x) + "x" + std::to_string(extent.y));
    return out;
}

}  // namespace

TEST_F(FeatureWindowTest, StartupWindowBuildsTheCardsOutOfSightAfterItsFirstFrame) {
    // The application's start-up on a remembered fixture.
    ASSERT_EQ(SetLastFixture(fixturePath).error(), "");
    frame = OpenMainWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsLeftPanelComplete());
    // In sight from the start: the tools, Auto Feed and the first cards' buttons and toggles.
    EXPECT_NE(frame->FindWindow(mainid::Move), nullptr);
    EXPECT_NE(frame->FindWindow(mainid::KindButtons(FeatureKind::Sprue).place), nullptr);
    EXPECT_NE(frame->cardSettings["sprue"].toggle, nullptr);
    // Out of sight, not yet there: the later cards, MOULD CHECKS and every card's settings rows.
    EXPECT_EQ(frame->FindWindow(mainid::PlaceVent), nullptr);
    EXPECT_EQ(frame->mouldChecks, nullptr);
    EXPECT_EQ(Field(Param::SprueDiameter), nullptr);
    EXPECT_EQ(frame->cardSettings["sprue"].area->GetChildren().size(), 0u);

    {
        // The toolkit's own events (the frame's paint) come only with a running event loop.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        ASSERT_TRUE(guitest::PumpUntil([&] { return frame->IsLeftPanelComplete(); }, 3000));
    }
    ASSERT_TRUE(guitest::PumpUntil([&] { return !View()->halves.empty(); }));
    guitest::Pump(50);
    MainFrame* startup = frame;

    // A window built at once on the same fixture looks the same, widget for widget.
    frame = nullptr;
    MainFrame* complete = Open(fixtureDef);
    ASSERT_TRUE(complete->IsLeftPanelComplete());
    const std::vector<std::string> expected = LeftPanelOf(complete);
    const std::vector<std::string> got = LeftPanelOf(startup);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "window " << i;
    EXPECT_EQ(startup->unitLabels.size(), complete->unitLabels.size());
    EXPECT_EQ(startup->typeChoices.size(), complete->typeChoices.size());
    startup->Destroy();
}

TEST_F(FeatureWindowTest, WhatNeedsTheLaterCardsBuildsThemShowingTheWindowsState) {
    struct Case {
        const char* name;
        std::function<void(MainFrame*)> before;  // what happens before the first frame
        std::function<void(MainFrame*)> check;   // what the cards then show
    };
    const Case cases[] = {
        {"a menu command (Units, Imperial)",
         [](MainFrame* f) {
             wxCommandEvent event(wxEVT_MENU, mainid::UnitsImperial);
             event.SetEventObject(f);
             f->GetEventHandler()->ProcessEvent(event);
         },
         [this](MainFrame* f) {
             EXPECT_EQ(Text(Field(Param::SprueDiameter)), "0.1969");
             EXPECT_EQ(Text(Field(Param::EjectorLength)), "0.9843");
             ASSERT_FALSE(f->unitLabels.empty());
             for (wxStaticText* label : f->unitLabels) EXPECT_EQ(label->GetLabel(), "in");
         }},
        {"the Settings toggle of a card in sight",
         [](MainFrame* f) {
             MainFrame::CardSettings& sprue = f->cardSettings["sprue"];
             sprue.toggle->SetValue(true);
             wxCommandEvent event(wxEVT_TOGGLEBUTTON, sprue.toggle->GetId());
             event.SetEventObject(sprue.toggle);
             event.SetInt(1);
             sprue.toggle->GetEventHandler()->ProcessEvent(event);
         },
         [this](MainFrame* f) {
             EXPECT_TRUE(f->cardSettings["sprue"].area->IsShown());
             ASSERT_NE(Field(Param::SprueDiameter), nullptr);
             EXPECT_EQ(Field(Param::SprueDiameter)->GetParent()->GetParent(), f->cardSettings["sprue"].area);
             EXPECT_EQ(Text(Field(Param::SprueDiameter)), "5.0");
         }},
        {"the sprue pick on a radial point", [](MainFrame* f) { f->SetSprueDraftForPoint(false); },
         [this](MainFrame*) { EXPECT_EQ(Text(Field(Param::SprueDraftAngle)), "0.0"); }},
        // Without a command of the window the parts wait for the first frame; what changed in the
        // document or the tools by then shows once they are built.
        {"a step of the document and a tool toggled",
         [](MainFrame* f) {
             SetParameter(f->GetSession().Doc(), Param::VentLength, 3.5f);
             f->SetActivePlaceButton(mainid::PlaceVent);
             EXPECT_FALSE(f->IsLeftPanelComplete());
             f->CompleteLeftPanel();
         },
         [this](MainFrame* f) {
             EXPECT_EQ(Text(Field(Param::VentLength)), "3.5");
             auto* placeVent = wxDynamicCast(f->FindWindow(mainid::PlaceVent), wxToggleButton);
             ASSERT_NE(placeVent, nullptr);
             EXPECT_TRUE(placeVent->GetValue());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not shown: no frame comes, so only what the case does builds the parts.
        frame = new MainFrame(FixtureDefinition{}, MainFrame::StartMode::WindowFirst);
        ASSERT_FALSE(frame->IsLeftPanelComplete());
        c.before(frame);
        EXPECT_TRUE(frame->IsLeftPanelComplete());
        EXPECT_NE(frame->mouldChecks, nullptr);
        for (const ParamInfo& info : ParamTable()) EXPECT_NE(Field(info.param), nullptr) << info.key;
        c.check(frame);
        frame->Destroy();
        frame = nullptr;
        guitest::Pump(20);
    }
}
