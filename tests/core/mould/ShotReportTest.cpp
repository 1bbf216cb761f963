// Part and shot volumes, shot weight, projected area and clamp force, and shrinkage in generation.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>

#include <algorithm>
#include <cmath>
#include <string>

#include "MouldTestScene.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"
#include "mould/ShotReport.h"
#include "mould/Shrinkage.h"
#include "scene/SceneDocument.h"

namespace {

using mouldscene::kBlock;
using mouldscene::MakeBox;
using mouldscene::Solid;
using mouldscene::TwoHalves;

}  // namespace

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
        ChooseMaterial(doc.mould, c.material);
        doc.mould.shrinkage = 0.0f;
        doc.mould.cavityPressure = c.pressure;
        const ShotReport r = ComputeShotReport(doc, MouldParameters{});
        ASSERT_EQ(r.partVolumes.size(), c.parts.size());
        EXPECT_TRUE(r.allPartsClosed);
        EXPECT_NEAR(r.totalPartVolume, c.partTotal, 1e-6 * c.partTotal);
        ASSERT_TRUE(r.shotVolume) << r.shotProblem;
        EXPECT_NEAR(*r.shotVolume, c.shot, 1e-6 * c.shot);
        EXPECT_NEAR(*r.shotWeight, c.weight, 1e-6 * c.weight);
        EXPECT_NEAR(*r.projectedArea, c.area, 1e-6 * c.area);
        EXPECT_NEAR(*r.clampForceKn, c.area * c.pressure / 1000.0, 1e-6 * c.area);
        EXPECT_NEAR(*r.clampForceTonnes, c.area * c.pressure / 9806.65, 1e-6 * c.area);
    }
    // The box's force in whole numbers.
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-10, -5, -10, 10, 5, 10), "box.step"));
    EXPECT_NEAR(*ComputeShotReport(doc, MouldParameters{}).clampForceKn, 16.0, 1e-6);
}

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
            for (const HalfOutcome& half : outcome.halves) {
                ASSERT_TRUE(half.processed);
                removed += kBlock - ShapeVolume(half.result);
            }
            EXPECT_NEAR(removed, 4000.0 * f * f * f, 1e-6 * 4000.0);
            const ShotReport report = ComputeShotReport(doc, MouldParameters{});
            EXPECT_NEAR(report.totalPartVolume, 4000.0 * f * f * f, 1e-6 * 4000.0);
        }
    }
}
