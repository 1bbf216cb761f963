// Project and fixture readers against hostile text: words for infinities and not-a-number take the
// field's fallback, absurd counts are refused, files that are no regular files or far too large
// are refused quickly, and a model reached through a link keeps the format its name tells.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "records/SceneDocument.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;

// Each word is tried on fields with different fallbacks, so a reader that put 0 everywhere would
// fail. A key seen for the first time falls back to the field's default, here 0 for positions, 1
// for scale and normalY, and 2.5 for the sprue radius. A key given before keeps its earlier value,
// which is why ventWidth is first set to 7: its default is 2, so 7 shows that the record's own
// value was kept.
TEST(HostileProject, NonFiniteWordsTakeEachFieldsFallback) {
    const char* words[] = {"nan", "-nan", "NaN", "inf", "-inf", "infinity", "+INF", "nan(0x7)"};
    for (const char* word : words) {
        const std::string w = word;
        const ProjectData p =
            ParseProjectText("[parameters]\nventWidth = 7\nventWidth = " + w + "\n[object.0]\nposX = " + w +
                                 "\nscale = " + w + "\n[sprue]\nradius = " + w + "\nipY = " + w +
                                 "\n[vent.0]\nnormalY = " + w + "\n[ejector.0]\nposZ = " + w + "\n",
                             "/nowhere");
        EXPECT_EQ(p.parameters.ventWidth, 7.0f) << word;  // keeps the earlier value
        ASSERT_EQ(p.objects.size(), 1u) << word;
        EXPECT_EQ(p.objects[0].placement.posX, 0.0f) << word;
        EXPECT_EQ(p.objects[0].placement.scale, 1.0f) << word;
        EXPECT_EQ(p.sprue.radius, 2.5f) << word;
        EXPECT_EQ(p.sprue.ipY, 0.0f) << word;
        // The type is derived from ipY, so an infinite height let through would turn the point
        // Axial here.
        EXPECT_EQ(p.sprue.ipType, InjectionType::Radial) << word;
        ASSERT_EQ(p.vents.size(), 1u);
        EXPECT_EQ(p.vents[0].normalY, 1.0f) << word;
        EXPECT_EQ(p.ejectors[0].posZ, 0.0f) << word;

        testsupport::TempDir dir;
        const std::string path = dir.File("f.fixture");
        // The fixture reader has to follow the same rules. y and scale are given a good value
        // first and keep it, while x and position_x have none and stay 0.
        testsupport::WriteTextFile(
            path, "[fixture]\nmodelA = a.step\nmodelB = b.step\n[injection_point.0]\ny = 4\ny = " + w + "\nx = " + w +
                      "\n[gate_defaults]\ndiameter = " + w + "\n[half_a_transform]\nscale = 2\nscale = " + w +
                      "\nposition_x = " + w + "\n");
        FixtureDefinition f;
        ASSERT_EQ(ReadFixtureFile(path, f).error(), "");
        ASSERT_EQ(f.injectionPoints.size(), 1u);
        EXPECT_EQ(f.injectionPoints[0].y, 4.0f) << word;
        EXPECT_EQ(f.injectionPoints[0].x, 0.0f) << word;
        // An optional default stays empty instead of becoming 0, because an empty one means that
        // the fixture leaves the parameter alone.
        EXPECT_FALSE(f.gateDefaults.diameter.has_value()) << word;
        EXPECT_EQ(f.halfATransform.scale, 2.0) << word;
        EXPECT_EQ(f.halfATransform.position_x, 0.0) << word;
    }
}

// The limits are 1000 objects and 10000 features of a kind, and they are inclusive: 1000 objects
// open, 1001 do not. Each refused case is just one past its limit, which pins the comparison
// exactly.
TEST(HostileProject, CountsBeyondAnyMouldAreRefusedBeforeAnyWork) {
    struct Case {
        const char* header;
        size_t count;
        bool refused;
        const char* what;
    };
    const Case cases[] = {
        {"object.0", 1000, false, "objects"},    {"object.0", 1001, true, "objects"},
        {"ejector.7", 10000, false, "ejectors"}, {"ejector.7", 10001, true, "ejectors"},
        {"vent.1", 10001, true, "vents"},        {"gate.1", 10001, true, "gates"},
        {"runner.1", 10001, true, "runners"},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        std::string text;
        // The same header over and over is enough, since sections append whatever their number:
        // 10001 times "[ejector.7]" makes 10001 ejectors.
        for (size_t i = 0; i < c.count; ++i) text.append("[").append(c.header).append("]\n");
        const std::string path = dir.File("many.tvp");
        testsupport::WriteTextFile(path, text);
        ProjectData data;
        const Status read = ReadProjectFile(path, data);
        const std::string& error = read.error();
        EXPECT_EQ(read.ok(), !c.refused) << c.header << " " << c.count;
        if (c.refused) {
            // Only the header "object.0" starts with an o, so that letter picks the limit named in
            // the message.
            EXPECT_EQ(error, "The project has more than " + std::to_string(c.header[0] == 'o' ? 1000 : 10000) + " " +
                                 c.what + ", far more than any mould holds; it was not opened.");
            // A refusal must not hand back the part that was parsed before the count was known to
            // be too large.
            EXPECT_TRUE(data.objects.empty() && data.ejectors.empty() && data.vents.empty());
        }
    }
    // The parser stops storing one past the limit, however many headers follow.
    std::string million;
    // This is 12 bytes a million times, about 12 MB, handed straight to the parser without a file.
    // The one record stored past the limit keeps the count recognisably too large, while memory
    // stays bounded.
    for (int i = 0; i < 1000000; ++i) million += "[ejector.0]\n";
    EXPECT_EQ(ParseProjectText(million, "/nowhere").ejectors.size(), kMaxProjectFeatures + 1);
}

// A plain read would never finish on the devices and would wait for a writer on the pipe, so all
// three readers have to refuse such paths by kind or size. Project and fixture readers answer with
// the same message, and the settings reader, which returns no error, gives an empty result.
TEST(HostileProject, FilesThatAreNoRegularFilesOrTooLargeAreRefusedQuickly) {
    testsupport::TempDir dir;
    const std::string fifo = dir.File("pipe");
    // Some file systems do not allow pipes. The case is then left out of the list and the test
    // reported as skipped at its end.
    const bool haveFifo = ::mkfifo(fifo.c_str(), 0600) == 0;
    const std::string sparse = dir.File("sparse");
    { std::ofstream out(sparse); }
    // Setting the length writes no data, so this is cheap where sparse files are supported. The
    // ull suffix matters: the product is 2147483648, one more than a 32-bit int can hold.
    fs::resize_file(sparse, 2ull * 1024 * 1024 * 1024);
    const std::string justOver = dir.File("over");
    { std::ofstream out(justOver); }
    // One byte over 16 MiB, that is 16777217 bytes.
    fs::resize_file(justOver, 16u * 1024 * 1024 + 1);

    std::vector<std::string> paths = {"/dev/zero", "/dev/urandom", dir.Path().string(), sparse, justOver};
    if (haveFifo) paths.push_back(fifo);
    for (const std::string& path : paths) {
        const auto start = std::chrono::steady_clock::now();
        ProjectData project;
        EXPECT_EQ(ReadProjectFile(path, project).error(), "Could not open file: " + path) << path;
        FixtureDefinition fixture;
        EXPECT_EQ(ReadFixtureFile(path, fixture).error(), "Could not open file: " + path) << path;
        EXPECT_TRUE(LoadSettingsFrom(path).empty()) << path;
        // The time covers all three readers on one path, so the budget is shared between them.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, testsupport::TimeBudget(2.0)) << path;
    }
    // This comes after the loop so that the other paths are still checked. A failure recorded
    // there still fails the test.
    if (!haveFifo) GTEST_SKIP() << "FIFOs cannot be made in " << dir.Path() << "; that case did not run";
}

// The data lies in a file without an extension and is reached through a link called part.stl. If
// the reader resolved the link itself, the path would end in "blob" and the format would be lost,
// so only the folder may be made canonical and the last name has to stay.
TEST(HostileProject, ALinkedModelKeepsTheFormatOfItsName) {
    testsupport::TempDir dir;
    testsupport::WriteTextFile(dir.File("blob"), testsupport::CubeStlText(0, 0, 0, 10));
    fs::create_directory(dir.File("parts"));
    // A relative link target counts from the folder that holds the link, so "../blob" leads from
    // parts back to the file above.
    fs::create_symlink("../blob", dir.File("parts/part.stl"));
    // The second object is left empty on purpose: it has no path and must lead to a warning, not
    // to a failure.
    testsupport::WriteTextFile(dir.File("job.tvp"), "[object.0]\npath = parts/part.stl\nposX = 5\n[object.1]\n");

    ProjectData data;
    ASSERT_EQ(ReadProjectFile(dir.File("job.tvp"), data).error(), "");
    // The reader keeps the object without a path. It is dropped only when the scene is loaded,
    // which leaves one model below.
    ASSERT_EQ(data.objects.size(), 2u);
    // The expected folder is canonical too, because the temporary folder may itself be reached
    // through a link.
    EXPECT_EQ(data.objects[0].path, (fs::canonical(dir.Path()) / "parts" / "part.stl").string());

    SceneDocument document;
    MouldParameters parameters;
    std::vector<std::string> warnings;
    ProjectLoadCallbacks callbacks;
    callbacks.onWarning = [&](const std::string& text) { warnings.push_back(text); };
    ImportOptions options;
    options.quality = MeshImportQuality::Off;
    ASSERT_EQ(LoadProjectScene(dir.File("job.tvp"), options, document, parameters, callbacks).error(), "");
    ASSERT_EQ(document.models.size(), 1u);
    EXPECT_EQ(document.models[0].placement.posX, 5.0f);
    // The project names no fixture either: that is said first.
    EXPECT_EQ(warnings, (std::vector<std::string>{"This project names no fixture, so it was opened without mould "
                                                  "halves. Choose one with Fixture > Change Fixture.",
                                                  "Object 2 of the project has no path: there is no model file to "
                                                  "import."}));

    // The fixture reader resolves its halves the same way.
    fs::create_symlink("blob", dir.File("half.stl"));
    // One half is a link beside the fixture file and the other a link in a subfolder, and both
    // must keep their own names.
    testsupport::WriteTextFile(dir.File("f.fixture"), "[fixture]\nmodelA = half.stl\nmodelB = parts/part.stl\n");
    FixtureDefinition fixture;
    ASSERT_EQ(ReadFixtureFile(dir.File("f.fixture"), fixture).error(), "");
    EXPECT_EQ(fixture.modelA, (fs::canonical(dir.Path()) / "half.stl").string());
    EXPECT_EQ(fixture.modelB, (fs::canonical(dir.Path()) / "parts" / "part.stl").string());
}
