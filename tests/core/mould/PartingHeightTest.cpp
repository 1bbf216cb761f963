// Loose steel and the parting height of open parts: an open box, a cup and the same upside down,
// each cut at its base, its floor, its middle and its rim.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "PartingFixtures.h"
#include "TestSupport.h"
#include "import/StlReader.h"
#include "mould/PartingHeight.h"
#include "records/ModelObject.h"

using partingfixture::OpenPart;
using partingfixture::Shape;

TEST(LooseSteel, OpenPartsCutBetweenTheirFloorAndTheirRim) {
    // Each part is 20 mm high, floor (or roof) 3 mm thick; y is the plane's height on the part.
    struct Case {
        Shape shape;
        bool upsideDown;
        float plane;
        bool halfA, halfB;
    };
    const Case cases[] = {
        // An open box opening upwards: its core belongs above the plane.
        {Shape::Box, false, 10.0f, false, true},  // mid-height: half B's steel inside the walls
        {Shape::Box, false, 20.0f, false, true},  // at the rim the whole core is still below the plane
        {Shape::Box, false, 3.0f, false, false},  // at the floor: the core is half A's
        {Shape::Box, false, 0.0f, false, false},  // at the base: the whole box in half A
        {Shape::Box, false, 1.5f, false, false},  // through the floor
        {Shape::Box, false, 25.0f, false, false},  // above the part
        // Upside down the other half's steel comes loose.
        {Shape::Box, true, 10.0f, true, false},
        {Shape::Box, true, 0.0f, true, false},   // rim on the plane: the core is walled in above it
        {Shape::Box, true, 17.0f, false, false},  // at the roof
        {Shape::Box, true, 20.0f, false, false},
        // A tenth of a millimetre off the floor (the roof), much less than a cell of the grid: the
        // thin layer of steel over the floor (under the roof) is walled in; into the floor it is not.
        {Shape::Box, false, 3.1f, false, true},
        {Shape::Box, false, 2.9f, false, false},
        {Shape::Box, true, 16.9f, true, false},
        {Shape::Box, true, 17.1f, false, false},
        {Shape::Cup, false, 3.1f, false, true},
        {Shape::Cup, true, 16.9f, true, false},
        {Shape::Cup, false, 10.0f, false, true},
        {Shape::Cup, false, 3.0f, false, false},
        {Shape::Cup, true, 10.0f, true, false},
        {Shape::Cup, true, 17.0f, false, false},
        // A solid part leaves no steel inside it at any height.
        {Shape::Solid, false, 10.0f, false, false},
        {Shape::Solid, false, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(partingfixture::Name(c.shape)) + (c.upsideDown ? " upside down" : "") +
                     " at y = " + std::to_string(c.plane));
        const partingfixture::Part part = OpenPart(c.shape, c.upsideDown);
        const LooseSteel loose = FindLooseSteel(part.positions, part.indices, c.plane);
        EXPECT_EQ(loose.halfA, c.halfA);
        EXPECT_EQ(loose.halfB, c.halfB);
        // The loose core is the part's inside between the plane and the floor, within the grid's cells.
        if (c.shape == Shape::Box && c.plane == 10.0f) {
            const double core = 34.0 * 7.0 * 34.0;
            EXPECT_NEAR(loose.halfA ? loose.volumeA : loose.volumeB, core, 0.15 * core);
        }
    }
}

TEST(PartingHeight, SilhouetteLevelsOfAnOpenBox) {
    const partingfixture::Part box = OpenPart(Shape::Box, false);
    const std::vector<float> levels = SilhouetteLevels(box.positions, box.indices);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_NEAR(levels[0], 0.0f, 1e-3f);   // the outer bottom edge
    EXPECT_NEAR(levels[1], 3.0f, 1e-3f);   // the floor's edge inside
    EXPECT_NEAR(levels[2], 20.0f, 1e-3f);  // the rim
}

TEST(PartingHeight, OpenPartsSeatWhereNoSteelComesLooseWithoutUndercut) {
    struct Case {
        Shape shape;
        bool upsideDown;
        float height;  // the height that goes onto the plane
    };
    // The floor (the roof, upside down) is the level free of loose steel nearest the middle; the
    // base would do as well but puts the parting line on the part's edge only by chance. The plane
    // goes 0.02 mm into the floor's material (below a floor, above a roof), off the faces lying on
    // the level; the solid block's middle meets no vertex and stays where it is.
    const Case cases[] = {{Shape::Box, false, 2.98f}, {Shape::Box, true, 17.02f}, {Shape::Cup, false, 2.98f},
                          {Shape::Cup, true, 17.02f}, {Shape::Solid, false, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(partingfixture::Name(c.shape)) + (c.upsideDown ? " upside down" : ""));
        const partingfixture::Part part = OpenPart(c.shape, c.upsideDown);
        const PartingChoice choice = ChoosePartingHeight(part.positions, part.indices);
        ASSERT_TRUE(choice.found);
        EXPECT_NEAR(choice.height, c.height, 1e-3f);
        EXPECT_NEAR(choice.undercut, 0.0, 1e-6);
        EXPECT_FALSE(FindLooseSteel(part.positions, part.indices, choice.height).Any());
    }
}

TEST(PartingHeight, ASphereSeatsAtItsEquator) {
    // A part whose only silhouette is its widest circle: above or below it the other hemisphere
    // is an undercut.
    const partingfixture::Part sphere = partingfixture::Sphere(10.0, 5.0);
    const PartingChoice choice = ChoosePartingHeight(sphere.positions, sphere.indices);
    ASSERT_TRUE(choice.found);
    EXPECT_NEAR(choice.height, 5.0f, 0.05f);
}

TEST(LooseSteel, WarningNamesTheHalfTheCauseAndWhereToMoveThePart) {
    struct Case {
        bool upsideDown;
        float posY;
        const char* expected;
    };
    const Case cases[] = {
        {false, -10.0f,
         "The parting plane cuts object 1 (box.stl) below its rim, so the steel inside it would come loose from "
         "half B; seat it on the parting plane with Arrange or move it to y = -2.98."},
        {true, -10.0f,
         "The parting plane cuts object 1 (box.stl) above its rim, so the steel inside it would come loose from "
         "half A; seat it on the parting plane with Arrange or move it to y = -17.02."},
    };
    for (const Case& c : cases) {
        const partingfixture::Part part = OpenPart(Shape::Box, c.upsideDown);
        ModelObject object;
        object.positions = part.positions;
        object.indices = part.indices;
        object.placement.posY = c.posY;
        const std::optional<std::string> warning = LooseSteelWarning(object, "object 1 (box.stl)");
        ASSERT_TRUE(warning.has_value());
        EXPECT_EQ(*warning, c.expected);
        object.placement.posY = c.upsideDown ? -17.0f : -3.0f;
        EXPECT_FALSE(LooseSteelWarning(object, "object 1").has_value()) << "seated at its floor";
    }
}

TEST(PartingHeight, RealPartsSeatWithoutLooseSteelQuickly) {
    // A block with an octagonal pocket (an open part), and a 27k-triangle part for the time.
    for (const char* name : {"octagonal_pocket.stl", "TR12J_OCC.stl"}) {
        SCOPED_TRACE(name);
        REQUIRE_MODEL(path, name);
        MeshData mesh;
        const std::string error = ParseStlFile(path, mesh).error();
        ASSERT_TRUE(error.empty()) << error;
        const auto start = std::chrono::steady_clock::now();
        const PartingChoice choice = ChoosePartingHeight(mesh.positions, mesh.indices);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(choice.found);
        EXPECT_FALSE(FindLooseSteel(mesh.positions, mesh.indices, choice.height).Any());
        EXPECT_LT(seconds, testsupport::TimeBudget(5.0));
        std::cout << name << ": " << mesh.indices.size() / 3 << " triangles seated at " << choice.height
                  << " (undercut " << choice.undercut << " mm2) in " << seconds << " s\n";
    }
}
