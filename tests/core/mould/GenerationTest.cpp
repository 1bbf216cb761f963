#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>

#include <cmath>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "MouldTestScene.h"
#include "TestSupport.h"
#include "mould/Export.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "records/SceneDocument.h"
#include "settings/Progress.h"

namespace {

using mouldscene::FullScene;
using mouldscene::kBlock;
using mouldscene::MakeBox;
using mouldscene::Solid;
using mouldscene::TwoHalves;

constexpr double kPi = 3.14159265358979323846;

struct Recorder {
    std::vector<std::string> progress;
    std::vector<GenerationMessage> messages;
    int lastCount = -1, total = 0;
    bool countsRise = true;
    GenerationCallbacks Callbacks() {
        GenerationCallbacks c;
        c.onProgress = [this](int count, int t, const std::string& text) {
            if (count < lastCount) countsRise = false;
            lastCount = count;
            total = t;
            progress.push_back(text);
        };
        c.onMessage = [this](const GenerationMessage& m) { messages.push_back(m); };
        return c;
    }
};

double MeshSignedVolume(const MeshData& mesh) {
    const std::vector<float>& v = mesh.vertexData;
    double sum = 0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const float* a = &v[mesh.indices[t] * 6];
        const float* b = &v[mesh.indices[t + 1] * 6];
        const float* c = &v[mesh.indices[t + 2] * 6];
        sum += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                a[2] * (b[0] * c[1] - b[1] * c[0])) /
               6.0;
    }
    return sum;
}

}  // namespace

TEST(Generation, Preconditions) {
    struct Case {
        SceneDocument doc;
        const char* message;
    };
    SceneDocument noHalves;
    noHalves.models.push_back(Solid(MakeBox(0, 0, 0, 1, 1, 1), "part.step"));
    SceneDocument noModels = TwoHalves();
    noModels.features.ejectors.push_back({0, 0, 0});  // features alone are not enough
    Case cases[] = {{std::move(noHalves), "No fixtures loaded."},
                    {std::move(noModels), "No imported objects to subtract."}};
    for (Case& c : cases) {
        Recorder r;
        const GenerationOutcome outcome = GenerateMould(c.doc, MouldParameters{}, r.Callbacks());
        EXPECT_FALSE(outcome.reachedEnd);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].text, c.message);
        EXPECT_EQ(r.messages[0].severity, MessageSeverity::Warning);
        EXPECT_TRUE(r.progress.empty());
    }
}

TEST(Generation, BothHalvesLoseExactlyThePartsVolumeInsideThem) {
    SceneDocument doc = TwoHalves();
    // A 20 mm cube straddling the parting plane, placed by its model matrix.
    doc.models.push_back(Solid(MakeBox(-10, -10, -10, 10, 10, 10), "cube.step"));
    doc.models[0].placement.posX = 15;
    doc.models[0].placement.posY = 2;  // 12 mm above the plane, 8 mm below
    // A part whose file is gone is left out, and the run says so: the mould has no cavity for it.
    ModelObject missing;
    missing.path = "/nonexistent/deleted_part.step";
    doc.models.push_back(missing);

    for (bool sequential : {true, false}) {
        Recorder r;
        GenerationOptions options;
        options.sequential = sequential;
        const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, r.Callbacks(), options);
        ASSERT_TRUE(outcome.reachedEnd);
        ASSERT_EQ(r.messages.size(), 2u);  // the part left out, then the closing summary
        EXPECT_EQ(r.messages[0].text.rfind("Object 2 (deleted_part.step) could not be read", 0), 0u)
            << r.messages[0].text;
        EXPECT_EQ(outcome.failures, 1);
        ASSERT_EQ(outcome.halves.size(), 2u);
        ASSERT_TRUE(outcome.halves[0].processed && outcome.halves[1].processed);
        EXPECT_NEAR(ShapeVolume(outcome.halves[0].result), kBlock - 20 * 20 * 12, 1e-6 * kBlock);
        EXPECT_NEAR(ShapeVolume(outcome.halves[1].result), kBlock - 20 * 20 * 8, 1e-6 * kBlock);
        // The display mesh is in world coordinates and every triangle winds outwards.
        for (const HalfOutcome& half : outcome.halves) {
            ASSERT_FALSE(half.display.indices.empty());
            EXPECT_NEAR(MeshSignedVolume(half.display), ShapeVolume(half.result), 1e-3 * kBlock);
        }
        EXPECT_TRUE(r.countsRise);
        EXPECT_EQ(r.progress.back(), "Done.");
        EXPECT_EQ(r.total, (2 + 4) * 2);
    }
}

TEST(Generation, ProgressTextsOfTheReferencePath) {
    SceneDocument doc = TwoHalves();
    doc.halves.pop_back();
    doc.models.push_back(Solid(MakeBox(-5, -5, -5, 5, 5, 5), "a.step"));
    doc.models.push_back(Solid(MakeBox(20, -5, -5, 30, 5, 5), "b.step"));
    doc.features.ejectors.push_back({0, 30, 0});
    // Runner points without a parting point advance the count silently.
    doc.features.runnerPoints.push_back({30, 0, 0});
    Recorder r;
    GenerationOptions options;
    options.sequential = true;
    ASSERT_TRUE(GenerateMould(doc, MouldParameters{}, r.Callbacks(), options).reachedEnd);
    const std::vector<std::string> expected = {
        "Initialising...",
        "Fixture 1: loading source geometry...",
        "Fixture 1: applying transform...",
        "Fixture 1: subtracting object 1 of 2...",
        "Fixture 1: subtracting object 2 of 2...",
        "Fixture 1: cutting ejector 1 of 1...",
        "Fixture 1: cutting sprue...",
        "Fixture 1: tessellating result...",
        "Done.",
    };
    EXPECT_EQ(r.progress, expected);
    EXPECT_EQ(r.total, 2 + 1 + 1 + 4);
    EXPECT_EQ(r.lastCount, r.total);
}

TEST(Generation, AHalfThatCannotBeReReadIsReportedAndTheOtherIsStillCut) {
    SceneDocument doc = TwoHalves();
    doc.halves[0] = ModelObject{};
    doc.halves[0].path = "/nonexistent/half_a.step";
    doc.models.push_back(Solid(MakeBox(-10, -10, -10, 10, 10, 10), "cube.step"));
    for (bool sequential : {true, false}) {
        Recorder r;
        GenerationOptions options;
        options.sequential = sequential;
        const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, r.Callbacks(), options);
        ASSERT_TRUE(outcome.reachedEnd);
        // The failure, then the closing warning that says what the user can do.
        ASSERT_EQ(r.messages.size(), 2u);
        EXPECT_EQ(r.messages[0].text, "Failed to re-read fixture: /nonexistent/half_a.step");
        EXPECT_EQ(r.messages[0].severity, MessageSeverity::Error);
        EXPECT_EQ(r.messages[1].text, GenerationFailureSummary(1));
        EXPECT_EQ(r.messages[1].severity, MessageSeverity::Warning);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_FALSE(outcome.halves[0].processed);
        ASSERT_TRUE(outcome.halves[1].processed);
        EXPECT_NEAR(ShapeVolume(outcome.halves[1].result), kBlock - 20 * 20 * 10, 1e-6 * kBlock);
    }
}

TEST(Generation, FeatureCuttersReachBothHalvesAndAgreeOnBothPaths) {
    // A sprue through half A onto the parting plane beside the part, a runner, gate, ejector and
    // vent.
    const SceneDocument doc = FullScene();

    Recorder sequentialRun, batchedRun;
    GenerationOptions sequential;
    sequential.sequential = true;
    const GenerationOutcome a = GenerateMould(doc, MouldParameters{}, sequentialRun.Callbacks(), sequential);
    const GenerationOutcome b = GenerateMould(doc, MouldParameters{}, batchedRun.Callbacks());
    ASSERT_TRUE(a.reachedEnd && b.reachedEnd);
    EXPECT_TRUE(sequentialRun.messages.empty());
    EXPECT_TRUE(batchedRun.messages.empty());
    for (size_t h = 0; h < 2; ++h) {
        const double va = ShapeVolume(a.halves[h].result), vb = ShapeVolume(b.halves[h].result);
        EXPECT_NEAR(va, vb, 1e-6 * va) << "half " << h;
    }
    // Half B lost the lower half of the part, half the runner, gate and vent, the cold slug, and
    // the ejector pin's hole below the part (at least 25 mm of a 3 mm pin).
    const double partHalf = 20 * 20 * 5;
    const double pin = kPi * 1.5 * 1.5 * 25.1;
    EXPECT_LT(ShapeVolume(a.halves[1].result), kBlock - partHalf - pin);
    // Half A lost the sprue on top of everything else.
    EXPECT_LT(ShapeVolume(a.halves[0].result), kBlock - partHalf - kPi * 2.5 * 2.5 * 40);
}

TEST(Generation, ASecondRunCutsAtTheFixturesPlacement) {
    SceneDocument doc;
    // A half modelled at the origin and placed 100 mm to the right by its fixture.
    doc.halves.push_back(Solid(MakeBox(-60, 0, -60, 60, 40, 60), "half_a.step"));
    doc.halves[0].placement.posX = 100;
    doc.models.push_back(Solid(MakeBox(90, -5, -10, 110, 5, 10), "part.step"));

    for (int run = 0; run < 2; ++run) {
        Recorder r;
        const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, r.Callbacks());
        ASSERT_TRUE(outcome.halves[0].processed) << "run " << run;
        EXPECT_NEAR(ShapeVolume(outcome.halves[0].result), kBlock - 20 * 20 * 5, 1e-6 * kBlock) << "run " << run;
        EXPECT_EQ(ApplyGenerationOutcome(doc, outcome), std::vector<int>{0});
        // The result is shown at the identity; the source keeps its placement for the next run.
        EXPECT_EQ(doc.halves[0].placement.posX, 0.0f);
        EXPECT_TRUE(doc.halves[0].showsResult);
        EXPECT_EQ(doc.halves[0].sourcePlacement.posX, 100.0f);
        EXPECT_TRUE(doc.halves[0].hasResult);
    }
}

TEST(Generation, AKernelFailureLeavesTheHalfAsItWas) {
    SceneDocument doc = TwoHalves();
    doc.halves[0].placement.scale = 0.0f;  // a placement with zero determinant cannot place a solid
    doc.models.push_back(Solid(MakeBox(-10, -10, -10, 10, 10, 10), "cube.step"));
    Recorder r;
    const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, r.Callbacks());
    ASSERT_TRUE(outcome.reachedEnd);
    EXPECT_FALSE(outcome.halves[0].processed);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].text.rfind("Fixture 1 was left as it was", 0), 0u) << r.messages[0].text;
    EXPECT_EQ(r.messages[1].text, GenerationFailureSummary(1));
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_TRUE(outcome.halves[1].processed);
    SceneDocument applied = doc;
    ApplyGenerationOutcome(applied, outcome);
    EXPECT_FALSE(applied.halves[0].hasResult);
    EXPECT_EQ(applied.halves[0].placement.scale, 0.0f);
}

TEST(Export, HalvesAreWrittenAndReadBackAsTheGeneratedSolids) {
    testsupport::TempDir dir;
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-10, -10, -10, 10, 10, 10), "cube.step"));
    ApplyGenerationOutcome(doc, GenerateMould(doc, MouldParameters{}, {}));

    const ExportTargets targets = ExportTargetsFor(dir.File("mould.stp"));
    EXPECT_EQ(targets.pathA, dir.File("mould_a.step"));
    EXPECT_EQ(targets.pathB, dir.File("mould_b.step"));
    EXPECT_TRUE(ExistingTargets(targets).empty());

    std::vector<ExportMessage> messages;
    ExportHalves(doc, targets.pathA, targets.pathB, [&](const ExportMessage& m) { messages.push_back(m); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Mould halves exported successfully.\n\nFiles written:\n" + targets.pathA + "\n" + targets.pathB);
    EXPECT_EQ(messages[0].caption, "Export Complete");

    for (size_t h = 0; h < 2; ++h) {
        STEPControl_Reader reader;
        ASSERT_EQ(reader.ReadFile((h == 0 ? targets.pathA : targets.pathB).c_str()), IFSelect_RetDone);
        reader.TransferRoots();
        EXPECT_NEAR(ShapeVolume(reader.OneShape()), ShapeVolume(doc.halves[h].resultShape), 1e-6 * kBlock);
    }
}

TEST(Export, TargetNamesDropEveryExportExtension) {
    const struct {
        const char* chosen;
        const char* name;
        const char* pathA;
    } cases[] = {
        {"/d/mould.step", "mould", "/d/mould_a.step"},
        {"/d/mould.stp", "mould", "/d/mould_a.step"},
        {"/d/x.step.step", "x", "/d/x_a.step"},
        {"/d/x.STEP.stp", "x", "/d/x_a.step"},
        {"/d/x.stl.stl", "x", "/d/x_a.step"},
        {"/d/v1.2.step", "v1.2", "/d/v1.2_a.step"},
        {"/d/x.txt.step", "x.txt", "/d/x.txt_a.step"},  // only export extensions go
        {"/d/.step.step", "", "/d/_a.step"},
        {"/d/.step", "", "/d/_a.step"},
    };
    for (const auto& c : cases) {
        const ExportTargets targets = ExportTargetsFor(c.chosen);
        EXPECT_EQ(targets.name, c.name) << c.chosen;
        if (targets.name.empty()) continue;
        EXPECT_EQ(targets.pathA, c.pathA) << c.chosen;
    }
}

TEST(Export, TargetsPromptsAndFailures) {
    testsupport::TempDir dir;
    const ExportTargets targets = ExportTargetsFor(dir.File("mould.step"));
    testsupport::WriteTextFile(targets.pathB, "old");
    EXPECT_EQ(ExistingTargets(targets), std::vector<std::string>{targets.pathB});
    EXPECT_EQ(OverwriteQuestion({targets.pathB}),
              "The following file(s) already exist:\n\n" + targets.pathB + "\n\nOverwrite?");
    EXPECT_TRUE(ExportTargetsFor(dir.File("")).name.empty());

    struct Case {
        const char* name;
        SceneDocument doc;
        std::vector<std::string> texts;
    };
    SceneDocument unreadable = TwoHalves();
    unreadable.halves[0] = ModelObject{};
    unreadable.halves[0].path = "/nonexistent/a.step";
    Case cases[] = {
        {"no halves", SceneDocument{}, {"No fixtures loaded to export."}},
        {"a half that cannot be re-read, the other still written",
         std::move(unreadable),
         {"Failed to re-read: /nonexistent/a.step", ExportClosingText({dir.File("x_b.step")}, true)}},
        {"a half that cannot be written, the other still written",
         TwoHalves(),
         {"Failed to write: /nonexistent/folder/x_a.step (No such file or directory). No file was written.", ExportClosingText({dir.File("x_b.step")}, true)}},
        {"neither half can be written",
         TwoHalves(),
         {"Failed to write: /nonexistent/folder/x_a.step (No such file or directory). No file was written.", "Failed to write: /nonexistent/folder/x_b.step (No such file or directory). No file was written.",
          ExportClosingText({}, true)}},
    };
    const std::string pathsA[] = {dir.File("x_a.step"), dir.File("x_a.step"), "/nonexistent/folder/x_a.step",
                                  "/nonexistent/folder/x_a.step"};
    const std::string pathsB[] = {dir.File("x_b.step"), dir.File("x_b.step"), dir.File("x_b.step"),
                                  "/nonexistent/folder/x_b.step"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        Case& c = cases[i];
        std::vector<ExportMessage> messages;
        ExportHalves(c.doc, pathsA[i], pathsB[i], [&](const ExportMessage& m) { messages.push_back(m); });
        std::vector<std::string> texts;
        for (const ExportMessage& m : messages) texts.push_back(m.text);
        EXPECT_EQ(texts, c.texts) << c.name;
        // After a failure the closing message is a warning, never the success text.
        if (i > 0) {
            EXPECT_EQ(messages.back().caption, "Export Failed") << c.name;
            EXPECT_EQ(messages.back().severity, MessageSeverity::Warning) << c.name;
            EXPECT_EQ(messages.back().text.find("Mould halves exported successfully."), std::string::npos) << c.name;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir.File("x_b.step")));
    EXPECT_NE(ExportClosingText({}, true).find("No file was written."), std::string::npos);
    EXPECT_NE(ExportClosingText({"/d/m_b.step"}, true).find("Files written:\n/d/m_b.step"), std::string::npos);
}

namespace {

// A small two-half block (60 x 20 x 60 each side of the parting plane) and a 3 x 4 x 3 part
// straddling the plane in one corner, far from the features at the centre.
SceneDocument SmallBlock() {
    SceneDocument doc;
    doc.halves.push_back(Solid(MakeBox(-30, 0, -30, 30, 20, 30), "small_a.step"));
    doc.halves.push_back(Solid(MakeBox(-30, -20, -30, 30, 0, 30), "small_b.step"));
    doc.models.push_back(Solid(MakeBox(25, -2, 25, 28, 2, 28), "corner.step"));
    return doc;
}
constexpr double kSmallHalf = 60.0 * 20.0 * 60.0;
constexpr double kCornerPartHalf = 3.0 * 2.0 * 3.0;

double CylinderVolume(double r, double h) { return kPi * r * r * h; }
double FrustumVolume(double r0, double r1, double h) { return kPi * h / 3.0 * (r0 * r0 + r0 * r1 + r1 * r1); }

bool ValidSingleSolid(const TopoDS_Shape& shape) {
    int solids = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) ++solids;
    return solids == 1 && BRepCheck_Analyzer(shape).IsValid();
}

}  // namespace

// Runners with cold plugs and gates lying in the parting plane, in many directions: the plane cuts
// every one of them through its axis, the case where two coaxial cylinders of one radius that do
// not share their axis exactly (a runner and its cold plug) leave loose slivers or invalid halves.
// Every half must come out as one valid solid, the two paths must agree, and each half must lose
// exactly half of every cutter (they do not overlap one another).
TEST(Generation, FeaturesInThePartingPlaneAtManyAnglesCutCleanly) {
    // Processor time, not wall time: the machine running the tests may be busy with other work.
    const std::clock_t started = std::clock();
    constexpr int kDirections = 42;
    int checked = 0;
    for (float diameter : {4.0f, 5.0f}) {
        for (int k = 0; k < kDirections; ++k) {
            // Irregular angles and lengths, so the axes are not aligned with anything.
            const double angle = 2.0 * kPi * (k + 0.37) / kDirections;
            const double radius = 12.0 + 8.0 * ((k * 7) % kDirections) / kDirections;
            SceneDocument doc = SmallBlock();
            FeatureSet& f = doc.features;
            f.sprue.hasPartingPoint = true;  // at the origin
            const float px = static_cast<float>(radius * std::cos(angle));
            const float pz = static_cast<float>(radius * std::sin(angle));
            f.runnerPoints.push_back({px, 0.0f, pz});
            // A gate on the far side, from 6 mm to 14 mm out, in the plane too.
            const double back = angle + kPi * 0.9;
            Gate gate;
            gate.posX = static_cast<float>(6.0 * std::cos(back));
            gate.posZ = static_cast<float>(6.0 * std::sin(back));
            gate.hasAttachPoint = true;
            gate.attachPoint = {static_cast<float>(14.0 * std::cos(back)), 0.0f,
                                static_cast<float>(14.0 * std::sin(back))};
            f.gates.push_back(gate);

            MouldParameters p;
            p.runnerDiameter = diameter;
            p.runnerColdPlugDist = 5.0f;
            p.gateDiameter = diameter - 1.0f;
            p.subRunnerDiameter = diameter + 2.0f;

            // Hand-computed cutters from the float values as stored.
            const double r = diameter / 2.0;
            const double length = std::hypot(static_cast<double>(px), static_cast<double>(pz));
            // The runner runs 0.1 mm past its point, into the first 0.1 mm of the cold plug.
            const double runner = CylinderVolume(r, length + 0.1 + 5.0);
            const double g = (diameter - 1.0) / 2.0, m = std::tan(1.0 * kPi / 180.0);
            const double gateLength = std::hypot(static_cast<double>(gate.attachPoint.x - gate.posX),
                                                 static_cast<double>(gate.attachPoint.z - gate.posZ)) +
                                      0.1;
            const double r0 = g - m * 0.1;
            const double gateCone = FrustumVolume(r0, r0 + m * gateLength, gateLength);
            const double removed = kCornerPartHalf + (runner + gateCone) / 2.0;

            Recorder reference, fast;
            GenerationOptions sequential;
            sequential.sequential = true;
            const GenerationOutcome a = GenerateMould(doc, p, reference.Callbacks(), sequential);
            const GenerationOutcome b = GenerateMould(doc, p, fast.Callbacks());
            const std::string name = "diameter " + std::to_string(diameter) + " direction " + std::to_string(k);
            ASSERT_TRUE(a.reachedEnd && b.reachedEnd) << name;
            EXPECT_TRUE(reference.messages.empty()) << name << ": " << reference.messages.front().text;
            EXPECT_TRUE(fast.messages.empty()) << name << ": " << fast.messages.front().text;
            for (size_t h = 0; h < 2; ++h) {
                ASSERT_TRUE(a.halves[h].processed && b.halves[h].processed) << name;
                EXPECT_TRUE(ValidSingleSolid(a.halves[h].result)) << name << " reference half " << h;
                EXPECT_TRUE(ValidSingleSolid(b.halves[h].result)) << name << " default half " << h;
                const double va = ShapeVolume(a.halves[h].result), vb = ShapeVolume(b.halves[h].result);
                EXPECT_NEAR(va, vb, 1e-6 * va) << name << " half " << h;
                // The cone and cylinder volumes of the kernel are exact to far better than this.
                EXPECT_NEAR(kSmallHalf - va, removed, 1e-6 * kSmallHalf) << name << " half " << h;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2 * kDirections);
    const double seconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, testsupport::TimeBudget(60.0));
}

// Cancelling stops the run at its next check, on either path and at any step: the outcome is
// marked cancelled and holds no half, so applying it changes nothing. Until then the Progress
// receives the run's fraction.
TEST(Generation, CancelLeavesTheHalvesAsTheyWere) {
    SceneDocument doc = SmallBlock();
    // Two pins under the corner part.
    doc.features.ejectors.push_back({26, -2, 26});
    doc.features.ejectors.push_back({27, -2, 27});
    const char* points[] = {"Initialising...", "Fixture 1: loading source geometry...",
                            "Fixture 1: cutting ejector 2 of 2...", "Fixture 1: subtracting object 1 of 1...",
                            "Fixture 2: cutting sprue..."};
    for (bool sequential : {true, false}) {
        for (const char* at : points) {
            Progress progress;
            std::vector<double> fractions;
            std::mutex mutex;
            progress.SetObserver([&](double f, const std::string&) {
                std::lock_guard<std::mutex> lock(mutex);
                fractions.push_back(f);
            });
            Recorder r;
            GenerationCallbacks callbacks = r.Callbacks();
            const auto record = callbacks.onProgress;
            callbacks.onProgress = [&](int count, int total, const std::string& text) {
                record(count, total, text);
                if (text == at) progress.Cancel();
            };
            GenerationOptions options;
            options.sequential = sequential;
            options.progress = &progress;
            const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, callbacks, options);
            const std::string name = std::string(sequential ? "reference, " : "default, ") + at;
            EXPECT_TRUE(outcome.cancelled) << name;
            EXPECT_FALSE(outcome.reachedEnd) << name;
            EXPECT_TRUE(outcome.halves.empty()) << name;
            EXPECT_TRUE(r.messages.empty()) << name;
            EXPECT_NE(r.progress.back(), "Done.") << name;
            SceneDocument applied = doc;
            EXPECT_TRUE(ApplyGenerationOutcome(applied, outcome).empty()) << name;
            for (const ModelObject& half : applied.halves) EXPECT_FALSE(half.hasResult) << name;
            for (double f : fractions) EXPECT_TRUE(f >= 0.0 && f <= 1.0) << name << ": " << f;
        }
    }
    // Not cancelled, the same run reaches its end and the Progress heard of it.
    Progress progress;
    int reports = 0;
    progress.SetObserver([&](double, const std::string&) { ++reports; });
    GenerationOptions options;
    options.progress = &progress;
    const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, {}, options);
    EXPECT_TRUE(outcome.reachedEnd && !outcome.cancelled);
    EXPECT_GT(reports, 0);
}
