// The five feature cards: fields, choices, the settings toggle, the unit switch and the card
// buttons driving the viewport.
#include <algorithm>

#include "FeatureWindowTest.h"

using namespace featuretest;

// The loop runs over the parameter table, so a parameter added there without a field on a card
// fails here, with its key in the message.
TEST_F(FeatureWindowTest, CardsHoldEveryParameterFieldChoiceAndButton) {
    Open({});
    for (const ParamInfo& info : ParamTable()) {
        wxTextCtrl* field = Field(info.param);
        ASSERT_NE(field, nullptr) << info.key;
        EXPECT_EQ(Text(field), info.initialText) << info.key;
        EXPECT_EQ(field->GetSize().GetWidth(), 90) << info.key;
    }
    const std::pair<const char*, const char*> choices[] = {{"vent", "Rectangular"},   {"sprue", "Cylinder"},
                                                           {"runner", "Cylindrical"}, {"gate", "Tapered Cylinder"},
                                                           {"subRunner", "Cylinder"}, {"ejector", "Cylindrical"}};
    for (const auto& [key, entry] : choices) {
        // The key is looked up with count first because operator[] would insert an empty entry for
        // a missing one, and the next line would then use a null choice.
        ASSERT_TRUE(frame->typeChoices.count(key)) << key;
        wxChoice* choice = frame->typeChoices[key];
        ASSERT_EQ(choice->GetCount(), 1u) << key;
        EXPECT_EQ(choice->GetStringSelection(), entry) << key;
    }
    // Every length row lists its unit label: the fourteen of the first five kinds, and those of
    // the kinds the table gained since (the registration keys' three).
    const auto lengths = std::count_if(ParamTable().begin(), ParamTable().end(),
                                       [](const ParamInfo& info) { return IsLength(info.param); });
    // The expected count comes from the table rather than a fixed number, so new length parameters
    // raise both sides together. Parameters that are no length, such as the draft angle, have no
    // label in this list.
    EXPECT_EQ(frame->unitLabels.size(), static_cast<size_t>(lengths));
    // Place toggles for four cards, a plain button for the sprue; Edit, Remove, Clear all.
    for (int id : {6109, 6118, 6120, 6122})
        EXPECT_NE(wxDynamicCast(frame->FindWindow(id), wxToggleButton), nullptr) << id;
    // The cast gives null both for a plain button and for a missing window, so the next line
    // checks separately that the window exists.
    EXPECT_EQ(wxDynamicCast(frame->FindWindow(6116), wxToggleButton), nullptr);
    ASSERT_NE(frame->FindWindow(6116), nullptr);
    EXPECT_EQ(frame->FindWindow(6116)->GetLabel(), "Place Sprue");
    // The ids 6115 to 6133 are checked for existence; the four skipped ones were already covered
    // above, three as toggles and 6116 as the plain button.
    for (int id = 6115; id <= 6133; ++id) {
        if (id == 6116 || id == 6118 || id == 6120 || id == 6122) continue;
        EXPECT_NE(frame->FindWindow(id), nullptr) << id;
    }
    EXPECT_EQ(frame->FindWindow(6129)->GetLabel(), "Edit");
    EXPECT_EQ(frame->FindWindow(6124)->GetLabel(), "Remove");
    EXPECT_EQ(frame->FindWindow(6115)->GetLabel(), "Clear all");
    // The getters read the document, which holds a field's value once accepted.
    Field(Param::RunnerDiameter)->ChangeValue("6");
    // ChangeValue sends no text event and accepts nothing, so the value has to be accepted
    // explicitly before the getter can return it.
    frame->AcceptCardField(Param::RunnerDiameter);
    EXPECT_FLOAT_EQ(frame->GetRunnerDiameter(), 6.0f);
}

// Lengths are shown with four significant digits, not four decimals: 5 mm / 25.4 = 0.19685, shown
// as 0.1969, and 25 mm gives 0.9843. Only the text changes; the document keeps millimetres
// throughout.
TEST_F(FeatureWindowTest, UnitSwitchConvertsLengthsWithFourDigits) {
    Open({});
    Field(Param::VentWidth)->ChangeValue("abc");
    Command(wxEVT_MENU, mainid::UnitsImperial);
    EXPECT_EQ(frame->units, UnitSystem::Imperial);
    EXPECT_EQ(Text(Field(Param::SprueDiameter)), "0.1969");
    EXPECT_EQ(Text(Field(Param::EjectorLength)), "0.9843");
    EXPECT_EQ(Text(Field(Param::SprueDraftAngle)), "1.0") << "angles stay";
    EXPECT_EQ(Text(Field(Param::VentWidth)), "abc") << "text that is no number stays";
    for (wxStaticText* label : frame->unitLabels) EXPECT_EQ(label->GetLabel(), "in");
    EXPECT_FLOAT_EQ(frame->GetSprueDiameter(), 5.0f) << "the stored millimetres stay";
    // Converting the shown text a second time would turn 0.1969 into about 0.0078, so choosing the
    // current system must leave the fields alone.
    Command(wxEVT_MENU, mainid::UnitsImperial);  // the current system: nothing changes
    EXPECT_EQ(Text(Field(Param::SprueDiameter)), "0.1969");

    Command(wxEVT_MENU, mainid::UnitsMetric);
    // Converting the rounded text back would give 0.1969 * 25.4 = 5.00126, so an exact 5 shows
    // that the field is refilled from the stored value.
    EXPECT_EQ(Text(Field(Param::SprueDiameter)), "5") << "shown from the stored millimetres: no drift";
    EXPECT_EQ(Text(Field(Param::EjectorLength)), "25");
    EXPECT_EQ(Text(Field(Param::VentWidth)), "abc");
    for (wxStaticText* label : frame->unitLabels) EXPECT_EQ(label->GetLabel(), "mm");
}

TEST_F(FeatureWindowTest, SettingsToggleIgnoresASecondClickWithin200ms) {
    Open({});
    MainFrame::CardSettings& vent = frame->cardSettings["vent"];
    ASSERT_NE(vent.toggle, nullptr);
    EXPECT_FALSE(vent.area->IsShown());
    // A real click flips the toggle before its event arrives, so the lambda does the same. The
    // handler therefore sees the new state and has to set it back when it rejects the click.
    auto click = [&] {
        vent.toggle->SetValue(!vent.toggle->GetValue());
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, vent.toggle->GetId());
        event.SetEventObject(vent.toggle);
        event.SetInt(vent.toggle->GetValue());
        vent.toggle->GetEventHandler()->ProcessEvent(event);
    };
    click();
    EXPECT_TRUE(vent.toggle->GetValue());
    EXPECT_TRUE(vent.area->IsShown());
    // The lambda has just flipped the toggle to off, so finding it on afterwards means the handler
    // restored it, not merely that it left the area alone.
    click();  // within 200 ms: undone
    EXPECT_TRUE(vent.toggle->GetValue());
    EXPECT_TRUE(vent.area->IsShown());
    // 230 ms leaves a small margin over the 200 ms window, so the next click counts as a new one.
    std::this_thread::sleep_for(std::chrono::milliseconds(230));
    click();
    EXPECT_FALSE(vent.toggle->GetValue());
    EXPECT_FALSE(vent.area->IsShown());
    // Each card keeps its own time.
    MainFrame::CardSettings& gate = frame->cardSettings["gate"];
    // This comes right after the accepted click on the vent card, so a time shared between cards
    // would swallow it. The event's int stays 0, so the area opens only if the handler does not
    // take the state from there.
    gate.toggle->SetValue(true);
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, gate.toggle->GetId());
    event.SetEventObject(gate.toggle);
    gate.toggle->GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(gate.area->IsShown());
}

// Command delivers its events to the frame without touching the buttons, so the toggle states
// checked here, apart from the one set by hand, are the window's own work of keeping buttons and
// viewport mode in step.
TEST_F(FeatureWindowTest, CardButtonsDriveTheViewportModes) {
    Open(fixtureDef);
    ASSERT_EQ(View()->halves.size(), 2u);
    auto* placeVent = wxDynamicCast(frame->FindWindow(mainid::PlaceVent), wxToggleButton);
    ASSERT_NE(placeVent, nullptr);
    placeVent->SetValue(true);
    Command(wxEVT_TOGGLEBUTTON, mainid::PlaceVent, true);
    EXPECT_EQ(View()->GetMode(), InteractionMode::PlaceVent);
    EXPECT_TRUE(placeVent->GetValue());
    EXPECT_EQ(placeVent->GetBackgroundColour(), wxColour(50, 95, 188));
    // Starting another tool has to release the toggle of the previous one, otherwise two cards
    // would look active at once.
    Command(wxEVT_TOGGLEBUTTON, mainid::PlaceGate, true);
    EXPECT_EQ(View()->GetMode(), InteractionMode::PlaceGate);
    EXPECT_FALSE(placeVent->GetValue());
    Command(wxEVT_TOGGLEBUTTON, mainid::PlaceGate, false);
    EXPECT_EQ(View()->GetMode(), InteractionMode::Idle);

    // The Remove ids run from 6124 in card order, so an offset of 4 is the ejectors' button, 6128.
    // A second press ends the mode.
    Command(wxEVT_BUTTON, 6124 + 4);  // Remove, Ejectors
    EXPECT_EQ(View()->GetMode(), InteractionMode::RemoveEjector);
    Command(wxEVT_BUTTON, 6124 + 4);
    EXPECT_EQ(View()->GetMode(), InteractionMode::Idle);
    Command(wxEVT_BUTTON, 6130);  // Edit, Runners
    EXPECT_EQ(View()->GetMode(), InteractionMode::EditRunner);
    Command(wxEVT_BUTTON, 6132);  // Edit, Sprues: two injection points
    EXPECT_EQ(View()->GetMode(), InteractionMode::EditSprue);

    // Place Sprue from the fixture's first (axial) point, then choose the radial one.
    View()->SetMode(InteractionMode::Idle);
    Command(wxEVT_BUTTON, mainid::PlaceSprue);
    ASSERT_TRUE(View()->features.sprue.hasSprue);
    EXPECT_EQ(View()->features.sprue.ipLabel, "Top");
    // The radius is half the sprue diameter's initial 5 mm.
    EXPECT_FLOAT_EQ(View()->features.sprue.radius, 2.5f);

    Command(wxEVT_BUTTON, 6132);
    ASSERT_EQ(View()->GetMode(), InteractionMode::EditSprue);
    const wxSize size = View()->GetClientSize();
    // The camera is copied so that setting the aspect for this calculation leaves the viewport's
    // own camera unchanged.
    OrbitCamera camera = View()->camera;
    camera.SetAspect(float(size.x) / float(size.y));
    // For a point on the X axis only the matrix's X column and translation column matter, since y
    // and z are 0. The elements are addressed as at(column, row), so cw comes from the fourth row.
    const Mat4 vp = camera.Projection() * camera.View();
    // The pixel of the side point (60, 0, 0).
    const float cx = vp.at(0, 0) * 60 + vp.at(3, 0), cy = vp.at(0, 1) * 60 + vp.at(3, 1),
                cw = vp.at(0, 3) * 60 + vp.at(3, 3);
    // Dividing by w gives coordinates from -1 to 1, which are scaled to the client size. Y is
    // flipped because window pixels count downwards: 1 maps to row 0, and 0 to the middle row.
    const int px = int((cx / cw * 0.5f + 0.5f) * size.x), py = int((1 - (cy / cw * 0.5f + 0.5f)) * size.y);
    // The press alone chooses the injection point and ends the mode; no release is needed.
    guitest::SendMouse(View(), wxEVT_LEFT_DOWN, px, py);
    EXPECT_EQ(View()->GetMode(), InteractionMode::Idle);
    EXPECT_EQ(View()->features.sprue.ipLabel, "Side");
    EXPECT_EQ(Text(Field(Param::SprueDraftAngle)), "0.0") << "a radial point has no draft";
    EXPECT_FLOAT_EQ(View()->features.sprue.draftAngleDeg, 0.0f);

    // Clear all buttons.
    View()->features.ejectors = {{0, 0, 0}};
    // The features are written straight into the scene, since only the Clear buttons are under
    // test and they need something to clear.
    View()->features.gates.resize(2);
    Command(wxEVT_BUTTON, mainid::ClearEjectors);
    Command(wxEVT_BUTTON, mainid::ClearGates);
    Command(wxEVT_BUTTON, mainid::ClearSprues);
    EXPECT_TRUE(View()->features.ejectors.empty());
    EXPECT_TRUE(View()->features.gates.empty());
    EXPECT_FALSE(View()->features.sprue.hasSprue);

    // With one injection point, Edit (Sprues) does nothing.
    frame->currentFixture.injectionPoints.resize(1);
    // Sprue editing means choosing another injection point, so with a single one left the button
    // must not enter the mode.
    Command(wxEVT_BUTTON, 6132);
    EXPECT_EQ(View()->GetMode(), InteractionMode::Idle);
}

