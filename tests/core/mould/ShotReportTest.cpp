// Part and shot volumes, shot weight, projected area and clamp force, and shrinkage in generation.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "BundledBlockScene.h"
#include "MouldTestScene.h"
#include "mould/AutoFeed.h"
#include "mould/FeatureKindOps.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "mould/ShotReport.h"
#include "mould/Shrinkage.h"
#include "records/SceneDocument.h"

namespace {

using mouldscene::kBlock;
using mouldscene::MakeBox;
using mouldscene::Solid;
using mouldscene::TwoHalves;

}  // namespace

// Each row lists parts with hand-worked totals. The part total counts common volume twice, the
// shot once: in the overlap row two 4,000 mm3 boxes share 10 x 10 x 10, so 8,000 becomes 7,000,
// and the shadow is 400 + 400 - 100 = 700 mm2. In the row beyond the blocks, x runs from 50 to 70
// but the blocks end at 60, so half the volume and half the shadow count.
TEST(ShotReport, HandComputedFigures) {
    struct Case {
        const char* name;
        std::vector<TopoDS_Shape> parts;
        const char* material;
        float pressure;
        double partTotal, shot, area, weight;
    };
    const Case cases[] = {
        // 20 x 10 x 20 across the plane: 4,000 mm3, a 400 mm2 shadow, 16 kN at 40 MPa.
        {"box", {MakeBox(-10, -5, -10, 10, 5, 10)}, "ABS", 40.0f, 4000, 4000, 400, 4.2},
        // Overlapping parts fill their common volume once; their shadows overlap once.
        {"overlap", {MakeBox(0, -5, 0, 20, 5, 20), MakeBox(10, -5, 10, 30, 5, 30)}, "PP", 40.0f, 8000, 7000, 700, 6.3},
        // A part sticking out of the blocks fills only what lies inside them.
        {"beyond the blocks", {MakeBox(50, -5, -10, 70, 5, 10)}, "PC", 25.0f, 4000, 2000, 200, 2.4},
        {"custom density", {MakeBox(-10, -5, -10, 10, 5, 10)}, "Custom", 100.0f, 4000, 4000, 400, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument doc = TwoHalves();
        for (const TopoDS_Shape& part : c.parts) doc.models.push_back(Solid(part, "part.step"));
        // The material comes first, so the shrinkage and pressure of the case stand whatever
        // choosing a material does to them. Shrinkage must be zero here, as the expected figures
        // are those of the parts as drawn.
        ChooseMaterial(doc.mould, c.material);
        doc.mould.shrinkage = 0.0f;
        doc.mould.cavityPressure = c.pressure;
        const ShotReport r = ComputeShotReport(doc, MouldParameters{});
        ASSERT_EQ(r.partVolumes.size(), c.parts.size());
        EXPECT_TRUE(r.allPartsClosed);
        EXPECT_NEAR(r.totalPartVolume, c.partTotal, 1e-6 * c.partTotal);
        // Stop with the reported reason before the optional figures below are dereferenced.
        ASSERT_TRUE(r.shotVolume) << r.shotProblem;
        EXPECT_NEAR(*r.shotVolume, c.shot, 1e-6 * c.shot);
        // The weight is the shot volume times the density: 7,000 mm3 of PP at 0.9 g/cm3 gives 6.3
        // g.
        EXPECT_NEAR(*r.shotWeight, c.weight, 1e-6 * c.weight);
        EXPECT_NEAR(*r.projectedArea, c.area, 1e-6 * c.area);
        // Square millimetres times MPa are newtons: 200 mm2 at 25 MPa is 5,000 N, or 5 kN.
        // Dividing by 9806.65 instead gives metric tonnes of force, about 0.51.
        EXPECT_NEAR(*r.clampForceKn, c.area * c.pressure / 1000.0, 1e-6 * c.area);
        EXPECT_NEAR(*r.clampForceTonnes, c.area * c.pressure / 9806.65, 1e-6 * c.area);
    }
    // The box's force in whole numbers.
    SceneDocument doc = TwoHalves();
    // No mould setting is changed here, so 16 kN also fixes the defaults: 400 mm2 at 40 MPa, with
    // no growth of the part.
    doc.models.push_back(Solid(MakeBox(-10, -5, -10, 10, 5, 10), "box.step"));
    EXPECT_NEAR(*ComputeShotReport(doc, MouldParameters{}).clampForceKn, 16.0, 1e-6);
}

// One part that can't be measured withholds the shot volume and the projected area, since both
// need every part. The volumes of the other parts are still reported.
TEST(ShotReport, PartWithoutSolidIsNamedNotMeasured) {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-10, -5, -10, 10, 5, 10), "box.step"));
    ModelObject mesh;  // a mesh part whose solid could not be built
    mesh.path = "";
    doc.models.push_back(mesh);
    const ShotReport r = ComputeShotReport(doc, MouldParameters{});
    ASSERT_EQ(r.partVolumes.size(), 2u);
    ASSERT_TRUE(r.partVolumes[0]);
    EXPECT_NEAR(*r.partVolumes[0], 4000.0, 1e-3);
    // The entry stays in the list without a value, so indices keep matching doc.models.
    EXPECT_FALSE(r.partVolumes[1]);
    EXPECT_FALSE(r.allPartsClosed);
    EXPECT_FALSE(r.shotVolume);
    EXPECT_FALSE(r.projectedArea);
    EXPECT_EQ(r.shotProblem, "a part has no closed solid");
}

// The part grows about the point of the parting plane under its box centre: across the plane its
// centre in X and Z stays, its top and bottom move away from y = 0 in proportion.
TEST(Shrinkage, ScalesAboutThePartingPlane) {
    const TopoDS_Shape part = MakeBox(10, -5, 20, 30, 15, 30);  // 20 x 20 x 10, centre (20, 5, 25)
    EXPECT_TRUE(ApplyShrinkage(part, 0.0f).IsEqual(part));
    for (float s : {0.5f, 2.0f, 10.0f}) {
        SCOPED_TRACE(s);
        const double f = 1.0 + s / 100.0;
        const TopoDS_Shape grown = ApplyShrinkage(part, s);
        EXPECT_NEAR(ShapeVolume(grown), 4000.0 * f * f * f, 1e-6 * 4000.0);
        Bnd_Box box;
        BRepBndLib::AddOptimal(grown, box, false, false);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        EXPECT_NEAR(0.5 * (x0 + x1), 20.0, 1e-6);
        EXPECT_NEAR(0.5 * (z0 + z1), 25.0, 1e-6);
        EXPECT_NEAR(y0, -5.0 * f, 1e-6);
        EXPECT_NEAR(y1, 15.0 * f, 1e-6);
        EXPECT_NEAR(x1 - x0, 20.0 * f, 1e-6);
    }
}

// Each half's cavity is its own share of the part grown by the cube of the factor: a part resting
// on the plane cuts nothing into the other half, a part across it grows on both sides in proportion.
TEST(Shrinkage, EachHalfCutsItsOwnShareGrown) {
    struct Case {
        const char* name;
        double y0, y1;  // the 20 x 20 box's bottom and top
    };
    const Case cases[] = {
        {"top on the plane", -10, 0},
        {"bottom on the plane", 0, 10},
        {"from y -6 to 10", -6, 10},
        {"centred on the plane", -5, 5},
    };
    const float s = 2.0f;
    const double f = 1.0 + s / 100.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument doc = TwoHalves();
        doc.models.push_back(Solid(MakeBox(-10, c.y0, -10, 10, c.y1, 10), "box.step"));
        doc.mould.shrinkage = s;
        const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, {}, GenerationOptions{});
        ASSERT_TRUE(outcome.reachedEnd);
        ASSERT_EQ(outcome.halves.size(), 2u);
        const double above = 400.0 * std::max(0.0, c.y1), below = 400.0 * std::max(0.0, -c.y0);
        for (size_t h = 0; h < 2; ++h) {
            SCOPED_TRACE(h == 0 ? "half A" : "half B");
            ASSERT_TRUE(outcome.halves[h].processed);
            const double removed = kBlock - ShapeVolume(outcome.halves[h].result);
            EXPECT_NEAR(removed, (h == 0 ? above : below) * f * f * f, 1e-6 * kBlock);
        }
    }
}

// Generation cuts the grown part: 2 % removes exactly 1.02^3 times the part's volume; 0 % cuts
// today's solids.
TEST(Shrinkage, GenerationCutsTheGrownPart) {
    // Both ways of cutting must remove the same volume.
    for (const bool sequential : {true, false}) {
        for (const float s : {0.0f, 2.0f}) {
            SCOPED_TRACE(std::to_string(s) + (sequential ? " sequential" : " batched"));
            SceneDocument doc = TwoHalves();
            doc.models.push_back(Solid(MakeBox(-10, -5, -10, 10, 5, 10), "box.step"));
            doc.mould.shrinkage = s;
            GenerationOptions options;
            options.sequential = sequential;
            const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, {}, options);
            ASSERT_TRUE(outcome.reachedEnd);
            const double f = 1.0 + s / 100.0;
            double removed = 0.0;
            // The part straddles the parting plane, so each half loses part of it and only the sum
            // can be compared: 2,000 + 2,000 mm3 at 0 %, 4,244.8 in total at 2 %.
            for (const HalfOutcome& half : outcome.halves) {
                ASSERT_TRUE(half.processed);
                removed += kBlock - ShapeVolume(half.result);
            }
            EXPECT_NEAR(removed, 4000.0 * f * f * f, 1e-6 * 4000.0);
            // The report has to measure the grown part too, so that its figures agree with what
            // generation cuts.
            const ShotReport report = ComputeShotReport(doc, MouldParameters{});
            EXPECT_NEAR(report.totalPartVolume, 4000.0 * f * f * f, 1e-6 * 4000.0);
        }
    }
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// A runner from a parting point at (30, 0, 0) along +Z to (30, 0, 40), clear of a part at the
// centre: radius 2.5, from 0.1 before its start to 0.1 past its end, and its 5 mm cold plug from
// the runner point on, so the feed is one cylinder 45.1 mm long inside half A and half B.
void AddRunner(SceneDocument& doc) {
    doc.features.sprue.hasPartingPoint = true;
    doc.features.sprue.partingPosX = 30;
    doc.features.runnerPoints.push_back({30, 0, 40});
}
const double kRunnerVolume = kPi * 2.5 * 2.5 * 45.1;

}  // namespace

// Shot weight: the moulded part at its nominal volume (the cavity is cut grown by the shrinkage)
// plus the feed, times the density.
TEST(ShotReport, ShotWeightCountsThePartAtItsNominalVolume) {
    struct Case {
        const char* name;
        float shrinkage;
        bool runner;
        const char* material;
        double shot, weight;  // mm^3, g, by hand
    };
    const double grown = 4000.0 * 1.02 * 1.02 * 1.02;  // 4244.8320 mm^3
    const Case cases[] = {
        {"no shrinkage", 0.0f, false, "ABS", 4000.0, 4000.0 * 1.05 / 1000.0},
        // 4,244.832 mm3 of cavity, but the part weighs 4,000 mm3 of ABS: 4.200 g, not 4.457 g.
        {"2 %", 2.0f, false, "ABS", grown, 4.2},
        // Plus 885.52 mm3 of runner at 0.95 g/cm3: (4000 + 885.52) x 0.95 / 1000 = 4.6412 g.
        {"2 % with a runner", 2.0f, true, "HDPE", grown + kRunnerVolume, (4000.0 + kRunnerVolume) * 0.95 / 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument doc = TwoHalves();
        doc.models.push_back(Solid(MakeBox(-10, -5, -10, 10, 5, 10), "box.step"));
        if (c.runner) AddRunner(doc);
        ChooseMaterial(doc.mould, c.material);
        doc.mould.shrinkage = c.shrinkage;
        const ShotReport r = ComputeShotReport(doc, MouldParameters{});
        ASSERT_TRUE(r.shotVolume) << r.shotProblem;
        EXPECT_FALSE(r.measuredFromPieces);
        EXPECT_NEAR(*r.shotVolume, c.shot, 1e-6 * c.shot);
        ASSERT_TRUE(r.shotWeight);
        EXPECT_NEAR(*r.shotWeight, c.weight, 1e-6 * c.weight);
        ASSERT_TRUE(r.feedVolume);
        EXPECT_NEAR(*r.feedVolume, c.runner ? kRunnerVolume : 0.0, 1e-6 * kRunnerVolume);
    }
}

// The second way of measuring a shot, from disjoint pieces, gives the union's figures: parts that
// overlap, a runner that enters a part, a part beyond the blocks.
TEST(ShotReport, DisjointPiecesMeasureTheSameShotAsTheUnion) {
    struct Case {
        const char* name;
        std::vector<TopoDS_Shape> parts;
        bool runner;
        double shot;  // by hand
    };
    // A part from x = 20 to 40 that the runner (x = 30, z -0.1 to 45) runs into for 10.1 mm.
    const double inPart = kPi * 2.5 * 2.5 * 10.1;
    const Case cases[] = {
        {"overlapping parts", {MakeBox(0, -5, 0, 20, 5, 20), MakeBox(10, -5, 10, 30, 5, 30)}, false, 7000.0},
        {"runner into a part", {MakeBox(20, -5, -10, 40, 5, 10)}, true, 4000.0 + kRunnerVolume - inPart},
        {"beyond the blocks", {MakeBox(50, -5, -10, 70, 5, 10)}, false, 2000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument doc = TwoHalves();
        for (const TopoDS_Shape& part : c.parts) doc.models.push_back(Solid(part, "part.step"));
        if (c.runner) AddRunner(doc);
        doc.mould.shrinkage = 0.0f;
        const ShotReport united = ComputeShotReport(doc, MouldParameters{});
        const ShotReport pieces = ComputeShotReport(doc, MouldParameters{}, ShotMethod::DisjointPieces);
        ASSERT_TRUE(united.shotVolume) << united.shotProblem;
        ASSERT_TRUE(pieces.shotVolume) << pieces.shotProblem;
        EXPECT_TRUE(pieces.measuredFromPieces);
        EXPECT_NEAR(*united.shotVolume, c.shot, 1e-6 * c.shot);
        EXPECT_NEAR(*pieces.shotVolume, c.shot, 1e-6 * c.shot);
        EXPECT_NEAR(*pieces.projectedArea, *united.projectedArea, 1e-4 * *united.projectedArea);
        EXPECT_NEAR(*pieces.shotWeight, *united.shotWeight, 1e-6 * *united.shotWeight);
    }
}

// A union the kernel got wrong is not believed: empty, short of the parts, or more than all the
// pieces together.
TEST(ShotReport, AnImplausibleUnionIsRefused) {
    struct Case {
        double shot;
        bool plausible;
    };
    // Parts 4,056 mm3 inside the blocks, 5,000 mm3 of pieces in all.
    const Case cases[] = {{0.0, false}, {248.0, false}, {4055.0, false}, {4056.0, true},
                          {4700.0, true}, {5000.0, true}, {5001.0, false}};
    for (const Case& c : cases) EXPECT_EQ(ShotVolumePlausible(c.shot, 4056.0, 5000.0), c.plausible) << c.shot;
}

// Every real part alone in the bundled block, scaled to fit, arranged and fed: a closed part's
// shot is never zero nor less than the part; a part generation would leave out has no figures.
TEST(ShotReport, RealPartsWithAutoFeedHaveAShotAtLeastThePart) {
    const std::string folder = testsupport::ModelsDir();
    if (folder.empty()) GTEST_SKIP() << "the shared models folder is absent";
    const std::set<std::string> extensions = {".stl", ".obj", ".stp", ".step"};
    std::vector<std::filesystem::path> models;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (extensions.count(extension)) models.push_back(entry.path());
    }
    std::sort(models.begin(), models.end());
    ASSERT_FALSE(models.empty()) << "no models in " << folder;
    int closed = 0;
    for (const std::filesystem::path& model : models) {
        const std::string name = model.filename().string();
        SCOPED_TRACE(name);
        const auto start = std::chrono::steady_clock::now();
        testsupport::TempDir dir;
        SceneDocument doc;
        MouldParameters parameters;
        if (!blockscene::LoadOnBundledBlock(dir, model.string(), doc, parameters)) {
            ADD_FAILURE() << "could not be imported";
            continue;
        }
        blockscene::ScaleToFit(doc.models[0], 60.0f);
        ArrangeParts(doc, parameters);
        AutoFeed(doc, parameters);
        const ShotReport r = ComputeShotReport(doc, parameters);
        bool readFailed = false;
        const bool isClosed = IsClosedPart(PlacedSolidOf(doc.models[0], readFailed));
        ASSERT_EQ(r.partVolumes.size(), 1u);
        std::printf("%-28s %-6s part %12.3f  shot %12.3f  area %10.3f  %s%.1f s\n", name.c_str(),
                    isClosed ? "closed" : "open", r.partVolumes[0].value_or(0.0), r.shotVolume.value_or(0.0),
                    r.projectedArea.value_or(0.0), r.measuredFromPieces ? "(pieces) " : "",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!isClosed) {
            EXPECT_FALSE(r.partVolumes[0]) << "generation leaves this part out";
            EXPECT_FALSE(r.shotVolume);
            EXPECT_FALSE(r.shotProblem.empty());
            continue;
        }
        ++closed;
        ASSERT_TRUE(r.partVolumes[0]);
        ASSERT_TRUE(r.shotVolume) << r.shotProblem;
        EXPECT_GT(*r.partVolumes[0], 0.0);
        EXPECT_GE(*r.shotVolume, *r.partVolumes[0] * (1.0 - 1e-5));
        ASSERT_TRUE(r.projectedArea);
        EXPECT_GT(*r.projectedArea, 0.0);
        ASSERT_TRUE(r.shotWeight);
        EXPECT_GT(*r.shotWeight, 0.0);
    }
    EXPECT_GT(closed, 0);
}

// The shot holds the feed generation cuts: a feed record it refuses before any cut (a gate or a
// runner point beyond the limits) adds nothing, while one it cuts adds its channel.
TEST(ShotReport, TheFeedIsWhatGenerationCutsOfIt) {
    SceneDocument doc = mouldscene::FullScene();
    doc.mould.shrinkage = 0.0f;
    const MouldParameters p;
    const ShotReport plain = ComputeShotReport(doc, p);
    ASSERT_TRUE(plain.shotVolume) << plain.shotProblem;
    ASSERT_TRUE(plain.feedVolume);
    EXPECT_GT(*plain.feedVolume, 0.0);

    SceneDocument refused = doc;
    Gate far = refused.features.gates[0];
    far.posX = 1e9f;  // beyond the limits: refused, and it would run through the whole block
    refused.features.gates.push_back(far);
    refused.features.runnerPoints.push_back({-1e9f, 0.0f, 0.0f});
    ASSERT_FALSE(OpsOf(FeatureKind::Gate).problem(refused.features, 1, p).ok());
    ASSERT_FALSE(OpsOf(FeatureKind::Runner).problem(refused.features, 1, p).ok());
    const ShotReport withRefused = ComputeShotReport(refused, p);
    ASSERT_TRUE(withRefused.shotVolume) << withRefused.shotProblem;
    EXPECT_NEAR(*withRefused.shotVolume, *plain.shotVolume, 1e-6 * *plain.shotVolume);

    SceneDocument more = doc;
    more.features.runnerPoints.push_back({30.0f, 0.0f, -40.0f});  // a second runner, cut
    const ShotReport withRunner = ComputeShotReport(more, p);
    ASSERT_TRUE(withRunner.shotVolume) << withRunner.shotProblem;
    EXPECT_GT(*withRunner.shotVolume, *plain.shotVolume + 1.0);
}
