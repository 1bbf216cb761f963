// Open parts in the bundled block's shape: seated by Arrange they give one valid solid per half;
// placed by hand across their rim they are refused before any cut, naming the loose steel.
#include <gtest/gtest.h>

#include <BRepCheck_Analyzer.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>

#include <string>
#include <vector>

#include "MouldTestScene.h"
#include "PartingFixtures.h"
#include "mould/Generation.h"
#include "scene/Arrange.h"

namespace {

using partingfixture::Shape;

// Puts one open part between the two bundled halves, carrying both its solid and the triangle mesh
// of the same fixture part, so the two describe one shape. The tests reach the part as models[0],
// so the scene must come without models of its own. The path given here is the name that the
// expected warnings quote in brackets.
SceneDocument BlockWith(Shape shape, bool upsideDown, const char* path) {
    SceneDocument d = mouldscene::TwoHalves();
    d.partingOutline = {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}};
    const partingfixture::Part part = partingfixture::OpenPart(shape, upsideDown);
    ModelObject object = mouldscene::Solid(part.solid, path);
    object.positions = part.positions;
    object.indices = part.indices;
    d.models.push_back(object);
    return d;
}

// The explorer finds nothing in a null shape, so a half without a result counts 0 and fails the
// checks for exactly one solid.
int Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum type) {
    int n = 0;
    for (TopExp_Explorer e(shape, type); e.More(); e.Next()) ++n;
    return n;
}

using mouldscene::Generate;
using mouldscene::GenerationRun;

const char* PathName(bool sequential) { return sequential ? "one cut at a time" : "default"; }

}  // namespace

// Arrange changes the scene in place, and the same seated scene then goes through both generation
// paths, which have to meet the same expectations.
TEST(PartingGeneration, ArrangedOpenPartsGiveOneValidSolidPerHalf) {
    struct Case {
        Shape shape;
        bool upsideDown;
        float posY;  // where Arrange seats the part: just into its floor (its roof upside down)
    };
    // The seat is the negated height that goes onto the plane at y = 0. An upright part with its 3
    // mm floor meets the plane at 2.98, so posY is -2.98; upside down the roof spans 17 to 20 and
    // 17.02 gives -17.02. Both lie 0.02 mm inside the material.
    const Case cases[] = {{Shape::Box, false, -2.98f}, {Shape::Cup, false, -2.98f}, {Shape::Cup, true, -17.02f}};
    for (const Case& c : cases) {
        SceneDocument d = BlockWith(c.shape, c.upsideDown, "part.step");
        d.models[0].placement.posY = 12.0f;  // anywhere: Arrange seats it
        const ArrangeResult arranged = ArrangeParts(d, MouldParameters{});
        ASSERT_EQ(arranged.placed.size(), 1u);
        EXPECT_EQ(arranged.status, "Arranged 1 part");
        EXPECT_NEAR(d.models[0].placement.posY, c.posY, 1e-3f);
        for (bool sequential : {false, true}) {
            SCOPED_TRACE(std::string(partingfixture::Name(c.shape)) + (c.upsideDown ? " upside down, " : ", ") +
                         PathName(sequential));
            const GenerationRun run = Generate(d, sequential);
            ASSERT_TRUE(run.outcome.reachedEnd);
            EXPECT_EQ(run.outcome.failures, 0);
            // The streamed text is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(run.messages.empty()) << run.messages.front();
            // Without this stop an empty list of halves would pass the loop below unchecked.
            ASSERT_EQ(run.outcome.halves.size(), 2u);
            for (const HalfOutcome& half : run.outcome.halves) {
                ASSERT_TRUE(half.processed);
                EXPECT_EQ(Count(half.result, TopAbs_SOLID), 1);
                // A void closed off inside the steel would add a second shell to the solid, which
                // the count of solids alone would not show.
                EXPECT_EQ(Count(half.result, TopAbs_SHELL), 1);
                EXPECT_TRUE(BRepCheck_Analyzer(half.result).IsValid());
            }
        }
    }
}

TEST(PartingGeneration, APartCutAcrossItsRimIsRefusedBeforeAnyCutNamingTheLooseSteel) {
    struct Case {
        bool upsideDown;
        float posY;
        const char* warning;
    };
    // At posY -10 the plane crosses the 20 mm part at height 10, between floor and rim. Upright,
    // the core below the plane belongs to half B; upside down, the core above it belongs to half
    // A.
    const Case cases[] = {
        {false, -10.0f,
         "The parting plane cuts object 1 (box.step) below its rim, so the steel inside it would come loose from "
         "half B; seat it on the parting plane with Arrange or move it to y = -2.98."},
        {true, -10.0f,
         "The parting plane cuts object 1 (box.step) above its rim, so the steel inside it would come loose from "
         "half A; seat it on the parting plane with Arrange or move it to y = -17.02."},
        // The rim on the plane still walls the core in on the wrong side.
        {true, 0.0f,
         "The parting plane cuts object 1 (box.step) above its rim, so the steel inside it would come loose from "
         "half A; seat it on the parting plane with Arrange or move it to y = -17.02."},
    };
    for (const Case& c : cases) {
        SceneDocument d = BlockWith(Shape::Box, c.upsideDown, "box.step");
        d.models[0].placement.posY = c.posY;
        for (bool sequential : {false, true}) {
            SCOPED_TRACE(std::string(c.upsideDown ? "upside down at " : "upright at ") + std::to_string(c.posY) + ", " +
                         PathName(sequential));
            const GenerationRun run = Generate(d, sequential);
            ASSERT_TRUE(run.outcome.reachedEnd);
            EXPECT_EQ(run.outcome.failures, 1);
            ASSERT_FALSE(run.messages.empty());
            // Looking at the first message also checks the order: the refusal comes ahead of
            // anything else the run reports.
            EXPECT_EQ(run.messages.front(), c.warning);
            for (const std::string& m : run.messages)
                EXPECT_EQ(m.find("Boolean subtract failed"), std::string::npos) << m;
            // The part is left out: each half stays one whole block.
            for (const HalfOutcome& half : run.outcome.halves) EXPECT_EQ(Count(half.result, TopAbs_SOLID), 1);
        }
    }
}
