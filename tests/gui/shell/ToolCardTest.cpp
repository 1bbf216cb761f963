// Tool cards: button and toggle events, the pressed look, the setter and the hover look.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <vector>

#include "GuiTestSupport.h"
#include "widgets/Palette.h"
#include "widgets/ToolCard.h"

namespace {

// Sends synthetic mouse events to two cards in a shown frame and checks what they report and how
// they look. A click on a card sends a command event, which climbs through the panel to the frame,
// where one handler copies its type, id and checked state into the sent list. Tests compare that
// list with the card's own state and colours. The frame and the list are built anew for each test,
// so counts start at zero.
struct Sent {
    wxEventType type;
    int id;
    bool checked;
};

class ToolCardTest : public testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "cards", wxPoint(40, 40), wxSize(400, 200));
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(ColourPanel);
        // The fourth argument picks the behaviour: false gives a card that sends a button event
        // and springs back, true one that sends toggle events and stays pressed.
        center = new ToolCard(panel, 6106, "Center", false, "res/icons/focus-centered.svg");
        center->SetSize(10, 10, 120, 34);
        move = new ToolCard(panel, 6102, "Move", true, "res/icons/arrows-move.svg");
        move->SetSize(10, 60, 120, 34);
        auto record = [this](wxCommandEvent& e) { sent.push_back({e.GetEventType(), e.GetId(), e.IsChecked()}); };
        // Binding on the frame instead of the cards works because command events propagate to
        // parent windows, so a card that failed to let its event travel up would leave the list
        // empty.
        frame->Bind(wxEVT_BUTTON, record);
        frame->Bind(wxEVT_TOGGLEBUTTON, record);
        frame->Show();
        guitest::Pump(100);
    }
    void TearDown() override {
        // Destroy defers the deletion of a top-level window, and the panel and both cards go with
        // it as children, so they are not deleted here.
        frame->Destroy();
        guitest::Pump(20);
    }
    void Click(wxWindow* target) {
        guitest::SendMouse(target, wxEVT_LEFT_DOWN, 5, 5);
        guitest::SendMouse(target, wxEVT_LEFT_UP, 5, 5);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    ToolCard* center = nullptr;
    ToolCard* move = nullptr;
    std::vector<Sent> sent;
};

TEST_F(ToolCardTest, CenterSendsOneButtonEventAndDoesNotStayPressed) {
    Click(center);
    // The assertion has to stop the test here, since the next lines index the first element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, wxEVT_BUTTON);
    EXPECT_EQ(sent[0].id, 6106);
    EXPECT_FALSE(center->IsActive());
    EXPECT_EQ(center->GetBackgroundColour(), ColourAccent);
}

TEST_F(ToolCardTest, MoveClickedTwiceTogglesPressedThenReleased) {
    Click(move);
    EXPECT_TRUE(move->IsActive());
    EXPECT_EQ(move->GetBackgroundColour(), ColourAccentActive);
    EXPECT_EQ(move->GetLabelControl()->GetForegroundColour(), ColourTextOnAccent);
    // A click on the label counts as a click on the card.
    Click(move->GetLabelControl());
    EXPECT_FALSE(move->IsActive());
    EXPECT_EQ(move->GetBackgroundColour(), ColourAccent);

    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, wxEVT_TOGGLEBUTTON);
    EXPECT_EQ(sent[0].id, 6102);
    EXPECT_TRUE(sent[0].checked);
    EXPECT_EQ(sent[1].type, wxEVT_TOGGLEBUTTON);
    EXPECT_FALSE(sent[1].checked);
}

TEST_F(ToolCardTest, SetterChangesTheLookWithoutAnEvent) {
    move->SetActive(true);
    EXPECT_TRUE(move->IsActive());
    EXPECT_EQ(move->GetBackgroundColour(), ColourAccentActive);
    EXPECT_EQ(move->GetLabelControl()->GetBackgroundColour(), ColourAccentActive);
    // Repeating a value must not flip the state. Starting released, true, true, false ends
    // released, while three flips would end pressed.
    move->SetActive(true);
    move->SetActive(false);
    EXPECT_EQ(move->GetBackgroundColour(), ColourAccent);
    EXPECT_TRUE(sent.empty());
    // The next click presses it again.
    Click(move);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].checked);
}

TEST_F(ToolCardTest, CardsCarryTheirIconAndLabel) {
    EXPECT_NE(move->GetIconControl(), nullptr);
    EXPECT_EQ(move->GetLabelControl()->GetLabel(), "Move");
    // This card lives on the stack, so it leaves the panel's child list at the end of the test,
    // before TearDown destroys the frame.
    ToolCard noIcon(panel, 6199, "Plain", false, "res/icons/missing.svg");
    EXPECT_EQ(noIcon.GetIconControl(), nullptr) << "a missing icon leaves the label alone";
    EXPECT_EQ(noIcon.GetLabelControl()->GetLabel(), "Plain");
}

TEST_F(ToolCardTest, HoverLookStaysWhileThePointerIsOverTheCardOrItsLabel) {
    wxUIActionSimulator sim;
    const wxRect rect = move->GetScreenRect();
    // Pointer over the label: the card's leave notification keeps the hover look.
    sim.MouseMove(rect.GetLeft() + rect.GetWidth() / 2, rect.GetTop() + rect.GetHeight() / 2);
    guitest::Pump(100);
    if (!rect.Contains(wxGetMousePosition())) GTEST_SKIP() << "the display does not let tests move the pointer";
    guitest::SendMouse(move, wxEVT_ENTER_WINDOW, 5, 5);
    EXPECT_EQ(move->GetBackgroundColour(), ColourAccentHover);
    // The point is the middle of the 120 by 34 card. A window also gets a leave event when the
    // pointer passes onto a child, so the event alone does not prove that the pointer has gone.
    guitest::SendMouse(move, wxEVT_LEAVE_WINDOW, 60, 17);
    EXPECT_EQ(move->GetBackgroundColour(), ColourAccentHover);

    // Pointer truly outside: back to rest.
    sim.MouseMove(rect.GetRight() + 100, rect.GetBottom() + 60);
    guitest::Pump(100);
    guitest::SendMouse(move, wxEVT_LEAVE_WINDOW, 200, 80);
    EXPECT_EQ(move->GetBackgroundColour(), ColourAccent);

    // An active card keeps its pressed look under the pointer.
    move->SetActive(true);
    guitest::SendMouse(move, wxEVT_ENTER_WINDOW, 5, 5);
    EXPECT_EQ(move->GetBackgroundColour(), ColourAccentActive);
    guitest::SendMouse(move, wxEVT_LEAVE_WINDOW, 200, 80);
    EXPECT_EQ(move->GetBackgroundColour(), ColourAccentActive);
}

}  // namespace
