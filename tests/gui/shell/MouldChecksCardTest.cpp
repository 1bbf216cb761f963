// The MOULD CHECKS section of the main window: material and settings fields, the report figures
// and the legend, the unit switch and the two view toggles.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <future>
#include <string>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "shell/MainFrame.h"
#include "shell/MouldChecksCard.h"
#include "viewport/GLCanvas.h"

namespace {

class MouldChecksCardTest : public guitest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // A 20 mm cube across the parting plane.
        testsupport::WriteTextFile(dir.File("cube.stl"), testsupport::CubeStlText(-10, -10, -10, 20));
        frame->ImportPath(dir.File("cube.stl"));
        card = frame->mouldChecks;
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(frame->GetViewport()->models.size(), 1u);
    }
    void Choose(const wxString& material) {
        ASSERT_TRUE(card->materialChoice->SetStringSelection(material));
        wxCommandEvent event(wxEVT_CHOICE, card->materialChoice->GetId());
        event.SetEventObject(card->materialChoice);
        event.SetString(material);
        card->materialChoice->GetEventHandler()->ProcessEvent(event);
    }
    void Press(wxWindow* window, wxEventType type) {
        wxCommandEvent event(type, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    void Toggle(wxToggleButton* toggle, bool on) {
        toggle->SetValue(on);
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
        event.SetEventObject(toggle);
        event.SetInt(on ? 1 : 0);
        toggle->GetEventHandler()->ProcessEvent(event);
    }
    static std::string Label(const wxStaticText* label) { return std::string(label->GetLabel().utf8_str()); }
    static std::string Value(const wxTextCtrl* field) { return std::string(field->GetValue().utf8_str()); }
    const MouldSettings& Settings() const { return frame->GetViewport()->Document().mould; }

    MouldChecksCard* card = nullptr;
};

TEST_F(MouldChecksCardTest, MaterialFillsShrinkageAndDensity) {
    struct Case {
        const char* material;
        float shrinkage;
        const char* shrinkageText;
        const char* densityText;
        bool densityEditable;
    };
    // The order of the rows matters: Custom expects 2.5 because HDPE was chosen just before it.
    const Case cases[] = {
        {"ABS", 0.5f, "0.5", "1.05", false},  {"PP", 1.5f, "1.5", "0.90", false},
        {"HDPE", 2.5f, "2.5", "0.95", false}, {"Custom", 2.5f, "2.5", "1.00", true},  // Custom keeps the shrinkage
        {"POM", 2.0f, "2.0", "1.41", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        Choose(c.material);
        EXPECT_EQ(Settings().material, c.material);
        EXPECT_FLOAT_EQ(Settings().shrinkage, c.shrinkage);
        EXPECT_EQ(Value(card->shrinkageField), c.shrinkageText);
        EXPECT_EQ(Value(card->densityField), c.densityText);
        EXPECT_EQ(card->densityField->IsEnabled(), c.densityEditable);
    }
}

TEST_F(MouldChecksCardTest, FieldsAcceptNumbersInRangeOnly) {
    // The density field can be edited under Custom, not under the named materials.
    Choose("Custom");
    struct Case {
        wxTextCtrl* MouldChecksCard::*field;
        const char* text;
        float MouldSettings::*setting;
        float expected;
    };
    // The rows build on each other. A refused text expects the value left by the last accepted
    // one: "abc" and "10.5" both leave shrinkage at 1.25. Zero is accepted for shrinkage but
    // refused for density, which stays at 1.2.
    const Case cases[] = {
        {&MouldChecksCard::shrinkageField, "1.25", &MouldSettings::shrinkage, 1.25f},
        {&MouldChecksCard::shrinkageField, "abc", &MouldSettings::shrinkage, 1.25f},
        {&MouldChecksCard::shrinkageField, "10.5", &MouldSettings::shrinkage, 1.25f},
        {&MouldChecksCard::shrinkageField, "0", &MouldSettings::shrinkage, 0.0f},
        {&MouldChecksCard::densityField, "1.2", &MouldSettings::customDensity, 1.2f},
        {&MouldChecksCard::densityField, "0", &MouldSettings::customDensity, 1.2f},
        {&MouldChecksCard::pressureField, "55", &MouldSettings::cavityPressure, 55.0f},
        {&MouldChecksCard::pressureField, "-1", &MouldSettings::cavityPressure, 55.0f},
        {&MouldChecksCard::pressureField, "40", &MouldSettings::cavityPressure, 40.0f},
    };
    // SetValue on a wxTextCtrl sends its own text event, so no event is built by hand here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        (card->*c.field)->SetValue(c.text);
        EXPECT_FLOAT_EQ(Settings().*c.setting, c.expected);
    }
    // A shrinkage typed over a material's own makes the material custom.
    Choose("PS");
    card->shrinkageField->SetValue("0.7");
    EXPECT_EQ(Settings().material, "Custom");
    EXPECT_EQ(std::string(card->materialChoice->GetStringSelection().utf8_str()), "Custom");
}

TEST_F(MouldChecksCardTest, ComputeShowsTheReportAndTheLegendInTheUnits) {
    Choose("Custom");
    // With no shrinkage the shot volume equals the part volume, and the weight is easy to follow:
    // 8000 mm³ is 8 cm³, times 1.2 gives 9.60 g.
    card->shrinkageField->SetValue("0");
    card->densityField->SetValue("1.2");
    card->pressureField->SetValue("40");
    Toggle(card->draftToggle, true);
    EXPECT_TRUE(frame->GetViewport()->IsDraftAnalysisOn());
    Press(card->computeButton, wxEVT_BUTTON);

    // The 20 mm cube: 8000 mm³, a 400 mm² shadow, 16 kN at 40 MPa; its top and bottom (800 mm²)
    // are drafted, its four walls (1600 mm²) need draft.
    struct Case {
        // The table holds the label controls, not their texts, so the same rows can be read again
        // after the unit switch.
        wxStaticText* label;
        const char* metric;
        const char* imperial;
    };
    const Case cases[] = {
        {card->partVolume, "8000.0 mm\xC2\xB3", "0.488 in\xC2\xB3"},
        {card->shotVolume, "8000.0 mm\xC2\xB3", "0.488 in\xC2\xB3"},
        {card->shotWeight, "9.60 g", "0.339 oz"},
        {card->projectedArea, "400.0 mm\xC2\xB2", "0.620 in\xC2\xB2"},
        {card->clampForce, "16.0 kN (1.63 t)", "16.0 kN (1.63 t)"},
        {card->draftedArea, "800.0 mm\xC2\xB2", "1.240 in\xC2\xB2"},
        {card->needsDraftArea, "1600.0 mm\xC2\xB2", "2.480 in\xC2\xB2"},
        {card->undercutArea, "0.0 mm\xC2\xB2", "0.000 in\xC2\xB2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Label(c.label), c.metric);
    wxCommandEvent units(wxEVT_MENU, mainid::UnitsImperial);
    frame->GetEventHandler()->ProcessEvent(units);
    ASSERT_EQ(frame->units, UnitSystem::Imperial);
    // Compute is not pressed again: the refresh alone has to rewrite the existing figures, for
    // example 400 mm² / 645.16 = 0.620 in². The clamp force reads the same in both systems.
    card->RefreshFigures();
    for (const Case& c : cases) EXPECT_EQ(Label(c.label), c.imperial);

    // Draft Analysis off clears the legend.
    Toggle(card->draftToggle, false);
    EXPECT_FALSE(frame->GetViewport()->IsDraftAnalysisOn());
    EXPECT_EQ(Label(card->draftedArea), "-");
}

TEST_F(MouldChecksCardTest, OpenMouldWaitsForGeneration) {
    GLCanvas* viewport = frame->GetViewport();
    card->RefreshFigures();
    EXPECT_FALSE(card->openMouldToggle->IsEnabled());
    Toggle(card->openMouldToggle, true);
    EXPECT_FALSE(viewport->IsOpenMould());
    EXPECT_FALSE(card->openMouldToggle->GetValue());

    wxCommandEvent generate(wxEVT_BUTTON, mainid::GenerateMould);
    frame->GetEventHandler()->ProcessEvent(generate);
    ASSERT_EQ(frame->GetGenerationState(), GenerationState::Generated);
    card->RefreshFigures();
    EXPECT_TRUE(card->openMouldToggle->IsEnabled());
    Toggle(card->openMouldToggle, true);
    EXPECT_TRUE(viewport->IsOpenMould());
    Toggle(card->openMouldToggle, false);
    EXPECT_FALSE(viewport->IsOpenMould());

    // A new project drops the halves' results: the open view closes and the toggle greys out.
    Toggle(card->openMouldToggle, true);
    viewport->ClearScene();
    card->RefreshFigures();
    EXPECT_FALSE(viewport->IsOpenMould());
    EXPECT_FALSE(card->openMouldToggle->GetValue());
    EXPECT_FALSE(card->openMouldToggle->IsEnabled());
}

// Compute runs on a worker behind a progress dialog: Cancel gives the window back at once with the
// figures as they were, the abandoned run is thrown away when it ends, and a click while it is
// still finishing is refused rather than queued.
TEST_F(MouldChecksCardTest, ComputeCancelsAndRefusesRepeatedClicks) {
    Choose("Custom");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int polls = 0;
    card->onWorkerStart = [released] { released.wait(); };
    card->cancelComputeWhen = [&polls] { return ++polls == 2; };
    EXPECT_FALSE(card->Compute());
    EXPECT_EQ(polls, 2);
    EXPECT_TRUE(card->IsComputing());
    EXPECT_FALSE(card->computeButton->IsEnabled());
    EXPECT_EQ(Label(card->partVolume), "-");
    // Refused while the cancelled run finishes: no dialog, no second run behind it.
    card->cancelComputeWhen = [&polls] {
        ++polls;
        return false;
    };
    EXPECT_FALSE(card->Compute());
    EXPECT_EQ(polls, 2);
    release.set_value();
    ASSERT_TRUE(guitest::PumpUntil([&] { return !card->IsComputing(); }));
    EXPECT_TRUE(card->computeButton->IsEnabled());
    EXPECT_EQ(Label(card->partVolume), "-");  // the abandoned run's figures are not shown

    card->onWorkerStart = nullptr;
    EXPECT_TRUE(card->Compute());
    EXPECT_GE(polls, 3);
    EXPECT_FALSE(card->IsComputing());
    EXPECT_EQ(Label(card->partVolume), "8000.0 mm\xC2\xB3");
    EXPECT_EQ(Label(card->clampForce), "16.0 kN (1.63 t)");
    EXPECT_TRUE(messages.messages.empty());
}

// Every figure shows whole at the smallest window: beside its name when both fit the card, on a
// line of its own below it when not, and the problem text wrapped to the card.
TEST_F(MouldChecksCardTest, FiguresAreNotClippedAtTheSmallestWindow) {
    // A second part that does not close makes the part volume's text long.
    testsupport::WriteTextFile(dir.File("open.stl"),
                               "solid o\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                               "endloop\nendfacet\nendsolid o\n");
    frame->ImportPath(dir.File("open.stl"));
    messages.messages.clear();
    const wxSize smallest = frame->GetMinSize();
    frame->SetSize(smallest.x > 0 ? smallest.x : 800, smallest.y > 0 ? smallest.y : 600);
    guitest::Pump(50);
    Toggle(card->draftToggle, true);
    for (const UnitSystem units : {UnitSystem::Metric, UnitSystem::Imperial}) {
        SCOPED_TRACE(units == UnitSystem::Metric ? "metric" : "imperial");
        wxCommandEvent choice(wxEVT_MENU, units == UnitSystem::Metric ? mainid::UnitsMetric : mainid::UnitsImperial);
        frame->GetEventHandler()->ProcessEvent(choice);
        guitest::Pump(50);
        // The figures change after the units have been laid out: they must find room themselves.
        card->Compute();
        guitest::Pump(50);
        const wxRect inside(wxPoint(0, 0), card->GetClientSize());
        ASSERT_GT(inside.width, 0);
        EXPECT_LE(card->GetSize().x, card->GetParent()->GetClientSize().x);
        EXPECT_NE(Label(card->partVolume).find("no closed solid in a part"), std::string::npos);
        for (wxStaticText* figure : {card->draftedArea, card->needsDraftArea, card->undercutArea, card->partVolume,
                                     card->shotVolume, card->shotWeight, card->projectedArea, card->clampForce}) {
            SCOPED_TRACE(Label(figure));
            EXPECT_GT(Label(figure).size(), 3u);
            const wxRect shown = figure->GetRect();
            // As wide as its text, and inside the card.
            EXPECT_GE(shown.width, figure->GetTextExtent(figure->GetLabel()).x);
            EXPECT_TRUE(inside.Contains(shown)) << shown.x << "," << shown.y << " " << shown.width << "x"
                                                << shown.height << " in " << inside.width;
            // Clear of every name beside it.
            for (wxWindow* sibling : card->GetChildren()) {
                auto* text = dynamic_cast<wxStaticText*>(sibling);
                if (!text || text == figure || text == card->problem) continue;
                EXPECT_FALSE(text->GetRect().Intersects(shown)) << Label(text);
            }
        }
        // The problem text is wrapped to the card's width.
        EXPECT_LE(card->problem->GetRect().GetRight(), inside.GetRight());
    }
}

}  // namespace

// Compute lists each cooling channel's steel to the cube (sides at |x|, |z| = 10, faces at y = +-10)
// in the display units, and the one below the channel wall is warned under the figures.
TEST_F(MouldChecksCardTest, ComputeListsEachChannelsSteelAndWarnsBelowTheWall) {
    GLCanvas* viewport = frame->GetViewport();
    EXPECT_FALSE(card->channelSteel->IsShown());
    ASSERT_TRUE(viewport->History().Edit("Place Channel", [](SceneDocument& s) {
        s.features.channels = {{-60, 20, 26, 60, 20, 26}, {-40, -20, -60, -40, -20, 60}};
        return true;
    }));
    Press(card->computeButton, wxEVT_BUTTON);
    EXPECT_TRUE(card->channelSteel->IsShown());
    // Over the cube's edge (10, 10): sqrt(16^2 + 10^2) - 4; beside its edge (-10, -10) along Z:
    // sqrt(30^2 + 10^2) - 4.
    EXPECT_EQ(Label(card->channelSteel), "Channel 1 (half A): 14.87 mm of steel\nChannel 2 (half B): 27.62 mm of steel");
    EXPECT_EQ(Label(card->problem), "");
    ASSERT_TRUE(viewport->History().Edit("Move", [](SceneDocument& s) {
        s.features.channels[0].startY = s.features.channels[0].endY = 6;
        s.features.channels[0].startZ = s.features.channels[0].endZ = 20;
        return true;
    }));
    Press(card->computeButton, wxEVT_BUTTON);
    EXPECT_EQ(Label(card->channelSteel).substr(0, 38), "Channel 1 (half A): 6.00 mm of steel\nC");
    std::string warning = Label(card->problem);
    std::replace(warning.begin(), warning.end(), '\n', ' ');  // wrapped to the card's width
    EXPECT_EQ(warning,
              "Channel 1 has 6.00 mm of steel to the nearest cavity, less than the channel wall of 12.00 mm.");
    wxCommandEvent units(wxEVT_MENU, mainid::UnitsImperial);
    frame->GetEventHandler()->ProcessEvent(units);
    card->RefreshFigures();
    EXPECT_EQ(Label(card->channelSteel).substr(0, 37), "Channel 1 (half A): 0.236 in of steel");
}
