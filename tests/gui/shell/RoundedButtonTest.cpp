// The owner-drawn button: clicks only on a release inside after a press, keys, disabled
// state, colours by state, best size and the dialog's standard identifiers.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>

#include "GuiTestSupport.h"
#include "widgets/RoundedButton.h"

namespace {

// Drives a RoundedButton with mouse, key and lost-capture events and checks its clicks, press
// state, capture, focus, colours, painted pixels and best size. The fixture places one 100x30
// button on a panel in a shown frame. Its clicks travel up as command events to the frame, whose
// handler records the count, identifier and sender that the tests compare. Two tests outside the
// fixture put a button with a standard identifier straight into a modal dialog and check the
// result the dialog ends with.
class RoundedButtonTest : public testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "button test", wxPoint(20, 20), wxSize(300, 200));
        panel = new wxPanel(frame);
        // The parent's colour is part of the expected values below: a disabled button blends
        // towards it and the corners show it, so changing it means recomputing both.
        panel->SetBackgroundColour(wxColour(10, 20, 30));
        button = new RoundedButton(panel, 4242, "Press", wxPoint(10, 10), wxSize(100, 30));
        button->SetBackgroundColour(wxColour(121, 146, 197));
        button->SetForegroundColour(*wxWHITE);
        // Bound on the frame, not on the button: command events propagate from the button through
        // the panel, so a counted click also proves that the event reaches its ancestors.
        frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            ++clicks;
            lastId = e.GetId();
            lastObject = e.GetEventObject();
        });
        frame->Show();
        guitest::Pump(100);
    }
    void TearDown() override {
        // The frame deletes the panel and buttons as its children. Destroy only queues a top-level
        // window for deletion, so the pump after it lets that happen before the next test builds
        // its own frame.
        frame->Destroy();
        guitest::Pump(20);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    RoundedButton* button = nullptr;
    int clicks = 0;
    int lastId = 0;
    wxObject* lastObject = nullptr;
};

TEST_F(RoundedButtonTest, ReleaseOutsideAfterDraggingOutGivesNoClick) {
    guitest::SendMouse(button, wxEVT_ENTER_WINDOW, 5, 5);
    guitest::SendMouse(button, wxEVT_LEFT_DOWN, 10, 10);
    EXPECT_TRUE(button->IsPressed());
    guitest::SendMouse(button, wxEVT_LEAVE_WINDOW, 120, 10, true);
    // Pressed with the pointer outside draws the normal fill.
    EXPECT_EQ(button->CurrentFillColour(), wxColour(121, 146, 197));
    // x = 150 lies beyond the 100 pixel width. The release must still end the press and give up
    // the capture, or the button would go on receiving the mouse.
    guitest::SendMouse(button, wxEVT_LEFT_UP, 150, 10);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->HasCapture());
}

TEST_F(RoundedButtonTest, DraggingBackInBeforeReleasingClicksOnce) {
    guitest::SendMouse(button, wxEVT_ENTER_WINDOW, 5, 5);
    guitest::SendMouse(button, wxEVT_LEFT_DOWN, 10, 10);
    guitest::SendMouse(button, wxEVT_LEAVE_WINDOW, 120, 10, true);
    guitest::SendMouse(button, wxEVT_ENTER_WINDOW, 50, 10, true);
    guitest::SendMouse(button, wxEVT_LEFT_UP, 99, 29);  // last pixel inside
    guitest::Pump(50);
    EXPECT_EQ(wxWindow::FindFocus(), button) << "an enabled button takes the focus when pressed";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lastId, 4242);
    EXPECT_EQ(lastObject, button);
}

TEST_F(RoundedButtonTest, ReleaseWithoutPressOrAfterLostCaptureGivesNoClick) {
    guitest::SendMouse(button, wxEVT_LEFT_UP, 10, 10);
    EXPECT_EQ(clicks, 0);

    guitest::SendMouse(button, wxEVT_LEFT_DOWN, 10, 10);
    // Once the capture is gone the release may never arrive, so this event alone has to cancel the
    // press. The release sent afterwards then counts as one without a press.
    wxMouseCaptureLostEvent lost(button->GetId());
    lost.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(button->IsPressed());
    guitest::SendMouse(button, wxEVT_LEFT_UP, 10, 10);
    EXPECT_EQ(clicks, 0);

    // The client area ends before (width, height).
    guitest::SendMouse(button, wxEVT_LEFT_DOWN, 10, 10);
    guitest::SendMouse(button, wxEVT_LEFT_UP, 100, 10);
    EXPECT_EQ(clicks, 0);
}

TEST_F(RoundedButtonTest, ReturnSpaceAndKeypadEnterClickOtherKeysPassOn) {
    EXPECT_FALSE(guitest::SendKeyDown(button, WXK_RETURN));
    EXPECT_FALSE(guitest::SendKeyDown(button, WXK_SPACE));
    EXPECT_FALSE(guitest::SendKeyDown(button, WXK_NUMPAD_ENTER));
    EXPECT_EQ(clicks, 3);
    // The result is false for the keys the button used and true for those it lets through. Tab has
    // to pass on, since keyboard navigation between controls depends on it.
    EXPECT_TRUE(guitest::SendKeyDown(button, 'A'));
    EXPECT_TRUE(guitest::SendKeyDown(button, WXK_TAB));
    EXPECT_EQ(clicks, 3);
}

TEST_F(RoundedButtonTest, DisabledButtonIgnoresKeysAndMouseAndTakesNoFocus) {
    // A second button holds the focus first, so the check at the end shows that pressing the
    // disabled one did not pull the focus over.
    auto* other = new RoundedButton(panel, wxID_ANY, "Other", wxPoint(10, 60), wxSize(100, 30));
    other->SetFocus();
    guitest::Pump(50);
    button->Disable();
    EXPECT_FALSE(button->AcceptsFocus());
    EXPECT_FALSE(button->AcceptsFocusFromKeyboard());

    EXPECT_TRUE(guitest::SendKeyDown(button, WXK_SPACE));
    EXPECT_TRUE(guitest::SendKeyDown(button, WXK_RETURN));
    guitest::SendMouse(button, wxEVT_LEFT_DOWN, 10, 10);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->HasCapture());
    guitest::SendMouse(button, wxEVT_LEFT_UP, 10, 10);
    guitest::Pump(50);
    EXPECT_EQ(clicks, 0);
    EXPECT_NE(wxWindow::FindFocus(), button);

    button->Enable();
    EXPECT_TRUE(button->AcceptsFocus());
    // Being enabled is not enough: a hidden button refuses the focus as well.
    button->Hide();
    EXPECT_FALSE(button->AcceptsFocus());
}

TEST_F(RoundedButtonTest, FillAndTextColoursFollowTheState) {
    // Disabled: 0.45 own + 0.55 parent per channel, truncated (121 -> 59.95 -> 59).
    button->Disable();
    EXPECT_EQ(button->CurrentFillColour(), wxColour(59, 76, 105));
    // The text takes the same blend from its own white: 0.45 * 255 + 0.55 * 10 = 120.25, cut to
    // 120 for red.
    EXPECT_EQ(button->CurrentTextColour(), wxColour(120, 125, 131));
    button->Enable();

    EXPECT_EQ(button->CurrentFillColour(), wxColour(121, 146, 197));
    guitest::SendMouse(button, wxEVT_ENTER_WINDOW, 5, 5);
    EXPECT_EQ(button->CurrentFillColour(), wxColour(133, 158, 209));  // hover: +12
    guitest::SendMouse(button, wxEVT_LEFT_DOWN, 10, 10);
    EXPECT_EQ(button->CurrentFillColour(), wxColour(105, 130, 181));  // pressed: -16
    guitest::SendMouse(button, wxEVT_LEFT_UP, 10, 10);

    // Channels stop at 0 and 255.
    button->SetBackgroundColour(wxColour(250, 5, 128));
    // The pointer is still inside after the release, so the hover shift applies to the new colour:
    // 250 + 12 is held at 255, while 5 and 128 become 17 and 140.
    EXPECT_EQ(button->CurrentFillColour(), wxColour(255, 17, 140));
    guitest::SendMouse(button, wxEVT_LEFT_DOWN, 10, 10);
    // The pressed shift starts from the button's own colour, not from the hover colour: 250 - 16 =
    // 234, 5 - 16 is held at 0 and 128 - 16 = 112.
    EXPECT_EQ(button->CurrentFillColour(), wxColour(234, 0, 112));
    guitest::SendMouse(button, wxEVT_LEFT_UP, 10, 10);
}

TEST_F(RoundedButtonTest, PaintsTheStateFillWithParentCorners) {
    // An empty label keeps text away from the centre pixel sampled below.
    button->SetLabel("");
    button->Disable();
    wxBitmap shot(100, 30, 24);
    {
        // The inner block ends the DC's life, which releases the bitmap before it is converted to
        // an image.
        wxMemoryDC mem(shot);
        button->Draw(mem);
    }
    const wxImage image = shot.ConvertToImage();
    // Accepts a difference of up to 2 per channel, so small rounding in drawing does not fail the
    // test.
    auto near = [](const wxImage& img, int x, int y, int r, int g, int b) {
        return std::abs(img.GetRed(x, y) - r) <= 2 && std::abs(img.GetGreen(x, y) - g) <= 2 &&
               std::abs(img.GetBlue(x, y) - b) <= 2;
    };
    EXPECT_TRUE(near(image, 50, 15, 59, 76, 105)) << "centre " << int(image.GetRed(50, 15)) << ","
                                                  << int(image.GetGreen(50, 15)) << "," << int(image.GetBlue(50, 15));
    EXPECT_TRUE(near(image, 0, 0, 10, 20, 30)) << "corner shows the parent: " << int(image.GetRed(0, 0)) << ","
                                               << int(image.GetGreen(0, 0)) << "," << int(image.GetBlue(0, 0));
}

TEST_F(RoundedButtonTest, BestSizeIsTheLabelExtentPlusPadding) {
    // Without an initial size, which would also become the minimum size.
    button = new RoundedButton(panel, wxID_ANY, "");
    // An empty label is measured as if it were "M", so the button keeps a usable size. The padding
    // totals 20 pixels across and 16 down.
    const wxSize m = button->GetTextExtent("M");
    EXPECT_EQ(button->GetBestSize(), wxSize(m.x + 20, m.y + 16));

    // wxWidgets can answer GetBestSize from a cached value, so a label change has to discard the
    // size found for the empty label.
    button->SetLabel("A longer label");
    const wxSize text = button->GetTextExtent("A longer label");
    EXPECT_EQ(button->GetBestSize(), wxSize(text.x + 20, text.y + 16));
    EXPECT_EQ(button->GetLabel(), "A longer label");
}

TEST(RoundedButtonDialog, CancelIdentifierEndsTheDialogWithCancel) {
    wxDialog dialog(nullptr, wxID_ANY, "dialog");
    auto* cancel = new RoundedButton(&dialog, wxID_CANCEL, "Cancel", wxPoint(10, 10), wxSize(90, 32));
    // No handler is bound here: the dialog's own handling of wxID_CANCEL ends the loop, which
    // works only if the click carries the button's identifier.
    const int result = guitest::RunModal(dialog, [cancel] { guitest::SendKeyDown(cancel, WXK_SPACE); });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST(RoundedButtonDialog, OkIdentifierEndsTheDialogWithOk) {
    wxDialog dialog(nullptr, wxID_ANY, "dialog");
    auto* ok = new RoundedButton(&dialog, wxID_OK, "OK", wxPoint(10, 10), wxSize(90, 32));
    const int result = guitest::RunModal(dialog, [ok] {
        guitest::SendMouse(ok, wxEVT_LEFT_DOWN, 5, 5);
        guitest::SendMouse(ok, wxEVT_LEFT_UP, 5, 5);
    });
    EXPECT_EQ(result, wxID_OK);
}

}  // namespace
