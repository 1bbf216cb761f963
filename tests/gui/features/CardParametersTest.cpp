// The cards edit the document's parameters: a typed value is one undoable step once accepted,
// undo and redo show in the fields, and the unit switch changes the text only.
#include <wx/menu.h>

#include "FeatureWindowTest.h"

using namespace featuretest;

namespace {

void Type(wxTextCtrl* field, const char* text) {
    field->SelectAll();
    field->WriteText(text);
}

void PressEnter(wxTextCtrl* field) {
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
    enter.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enter);
}

void LeaveField(wxTextCtrl* field) {
    wxFocusEvent left(wxEVT_KILL_FOCUS, field->GetId());
    left.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(left);
}

}  // namespace

TEST_F(FeatureWindowTest, ATypedValueIsOneStepThatUndoAndRedoShowInTheCard) {
    Open(fixtureDef);
    const ::Document& history = View()->History();
    auto undoLabel = [&] { return frame->GetEditMenu()->FindItem(wxID_UNDO)->GetItemLabel().ToStdString(); };
    ASSERT_FALSE(history.CanUndo());
    EXPECT_FLOAT_EQ(View()->Document().parameters.ventLength, 1.0f) << "the card's initial value";

    wxTextCtrl* length = Field(Param::VentLength);
    Type(length, "2.5");
    EXPECT_FALSE(history.CanUndo()) << "typing alone is no step";
    PressEnter(length);
    EXPECT_EQ(View()->Document().parameters.ventLength, 2.5f);
    EXPECT_EQ(history.UndoName(), "Change Vent Length");
    EXPECT_EQ(undoLabel(), "Undo Change Vent Length\tCtrl+Z");
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project *");
    EXPECT_EQ(Text(length), "2.5");
    PressEnter(length);
    LeaveField(length);
    EXPECT_EQ(history.UndoDepth(), 1u) << "the same text again is no step";

    // Text that is no number falls back; the field then shows the value used.
    Type(Field(Param::SprueDiameter), "abc");
    LeaveField(Field(Param::SprueDiameter));
    EXPECT_EQ(history.UndoDepth(), 1u) << "the fallback is the value held";
    EXPECT_EQ(Text(Field(Param::SprueDiameter)), "5");

    Command(wxEVT_MENU, wxID_UNDO);
    EXPECT_EQ(View()->Document().parameters.ventLength, 1.0f);
    EXPECT_EQ(Text(length), "1");
    EXPECT_EQ(frame->GetTitle(), "Tessavy - New Project");
    Command(wxEVT_MENU, wxID_REDO);
    EXPECT_EQ(Text(length), "2.5");

    // The unit switch is no step and keeps the millimetres.
    Command(wxEVT_MENU, mainid::UnitsImperial);
    EXPECT_EQ(Text(length), "0.09843");
    EXPECT_EQ(history.UndoDepth(), 1u);
    EXPECT_EQ(View()->Document().parameters.ventLength, 2.5f);

    // Any command of the window takes text typed and not yet accepted first, in the units shown;
    // the viewport reads the document.
    Type(Field(Param::EjectorLength), "3");
    Command(wxEVT_MENU, mainid::FrameAll);
    EXPECT_EQ(history.UndoName(), "Change Ejector Length");
    EXPECT_FLOAT_EQ(View()->CurrentParameters().ejectorLength, 76.2f);
    EXPECT_TRUE(messages.messages.empty());
}
