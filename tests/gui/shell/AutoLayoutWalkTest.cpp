// The shortest path from launch to two exported halves, driven through the main window's own
// commands and counted as a user would count it: choose the fixture, import two parts (Import
// Model and the file dialog each), Arrange, Auto Feed, Auto Ejectors, Generate Mould and its
// message, Export and the file name. One of the parts is a 50,000-triangle sphere; the time spent
// waiting on the commands is printed.
#include <gtest/gtest.h>

#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "MainWindowTest.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "shell/MainFrame.h"
#include "viewport/GLCanvas.h"

namespace {

// A closed binary STL sphere of `rings` x `segments` quads (caps as triangles), outward.
void WriteSphereStl(const std::string& path, float radius, int rings, int segments) {
    // Ring 0 is the pole at +y and ring `rings` the one at -y; j runs round the y axis.
    auto at = [&](int i, int j) {
        const double th = M_PI * i / rings, ph = 2.0 * M_PI * j / segments;
        return std::array<float, 3>{static_cast<float>(radius * std::sin(th) * std::cos(ph)),
                                    static_cast<float>(radius * std::cos(th)),
                                    static_cast<float>(radius * std::sin(th) * std::sin(ph))};
    };
    std::vector<std::array<std::array<float, 3>, 3>> triangles;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const auto a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // In the first ring a and d are both the pole, and in the last ring b and c are, so
            // the triangle with no area is left out there. That leaves 2 * segments * (rings - 1)
            // triangles.
            if (i > 0) triangles.push_back({a, b, d});
            if (i < rings - 1) triangles.push_back({b, c, d});
        }
    std::ofstream out(path, std::ios::binary);
    const char header[80] = {};
    out.write(header, 80);
    const std::uint32_t count = static_cast<std::uint32_t>(triangles.size());
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (auto& t : triangles) {
        const float normal[3] = {0, 0, 0};
        // Written field by field to avoid struct padding: 12 bytes of normal, 36 of corners and 2
        // of attribute make 50 per triangle.
        out.write(reinterpret_cast<const char*>(normal), 12);
        for (auto& v : t) out.write(reinterpret_cast<const char*>(v.data()), 12);
        const std::uint16_t attribute = 0;
        out.write(reinterpret_cast<const char*>(&attribute), 2);
    }
}

int Solids(const std::string& path) {
    STEPControl_Reader reader;
    // -1 keeps an unreadable file apart from one that was read but holds no solid.
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return -1;
    // OneShape() returns what has been transferred, so this has to come first.
    reader.TransferRoots();
    int count = 0;
    for (TopExp_Explorer e(reader.OneShape(), TopAbs_SOLID); e.More(); e.Next()) ++count;
    return count;
}

}  // namespace

TEST(AutoLayoutWalk, FromLaunchToTwoExportedHalvesInTwelveActions) {
    const std::string screw = std::string(TESSAVY_TEST_MODELS_DIR) + "/screw.step";
    if (!std::filesystem::exists(screw)) GTEST_SKIP() << screw << " is missing";
    testsupport::ScopedSettingsFolder settings;
    testsupport::TempDir dir;
    const std::string sphere = dir.File("sphere.stl");
    WriteSphereStl(sphere, 15.0f, 126, 200);  // 2 * 200 * 125 = 50,000 triangles
    ASSERT_EQ(std::filesystem::file_size(sphere), 84u + 50u * 50000u);

    int actions = 0;
    double waiting = 0.0;
    std::vector<std::pair<std::string, double>> steps;
    // One user action; the time until the window answers counts as waiting.
    auto act = [&](const std::string& name, const std::function<void()>& run) {
        ++actions;
        const auto start = std::chrono::steady_clock::now();
        run();
        guitest::Pump(10);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        waiting += s;
        steps.emplace_back(name, s);
    };
    guitest::MessageRecorder messages;

    MainFrame* frame = nullptr;
    act("choose the fixture", [&] {
        FixtureDefinition fixture;
        ASSERT_EQ(ReadFixtureFile(guitest::BundledFixturePath(), fixture).error(), "");
        frame = new MainFrame(fixture);
        frame->Show();
    });
    ASSERT_NE(frame, nullptr);
    auto button = [&](int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    };
    for (const std::string& part : {screw, sphere}) {
        act("Import Model", [] {});
        act("pick " + std::filesystem::path(part).filename().string(), [&] { frame->ImportPath(part); });
    }
    GLCanvas* viewport = frame->GetViewport();
    ASSERT_EQ(viewport->models.size(), 2u);
    act("Arrange (A)", [&] { button(mainid::Arrange); });
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Arranged 2 parts");
    act("Auto Feed", [&] { button(mainid::AutoFeed); });
    EXPECT_EQ(frame->GetAutoLayoutStatus(), "Placed 1 sprue, 2 runners, 2 gates");
    act("Auto Ejectors", [&] { button(mainid::AutoEjectors); });
    EXPECT_NE(frame->GetAutoLayoutStatus().find("Placed "), std::string::npos);
    EXPECT_GE(viewport->features.ejectors.size(), 2u);
    act("Generate Mould", [&] { button(mainid::GenerateMould); });
    ASSERT_FALSE(messages.messages.empty());
    // The closing text may go on to say which parts were cut from simplified meshes.
    EXPECT_EQ(messages.messages.back().text.rfind("Mould generated successfully.", 0), 0u)
        << messages.messages.back().text;
    act("close the message", [] {});
    frame->runExportDialog = [&](const std::string&, const std::string&) { return dir.File("walk"); };
    act("Export", [] {});
    act("name and save", [&] { button(mainid::Export); });
    EXPECT_EQ(Solids(dir.File("walk_a.step")), 1);
    EXPECT_EQ(Solids(dir.File("walk_b.step")), 1);

    EXPECT_LE(actions, 12);
    std::printf("walk: %d actions, %.1f s waiting\n", actions, waiting);
    for (const auto& [name, s] : steps) std::printf("  %-28s %6.2f s\n", name.c_str(), s);
    RecordProperty("actions", actions);
    RecordProperty("waiting_ms", static_cast<int>(waiting * 1000.0));
    frame->Destroy();
    guitest::Pump(20);
}
