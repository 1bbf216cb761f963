// Auto Orient: parts that cannot be pulled as they lie are turned so that they can, and seated
// where no steel comes loose; a 100,000-triangle part is oriented within a second.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <ctime>
#include <iostream>
#include <string>

#include "PartingFixtures.h"
#include "TestSupport.h"
#include "mould/DraftAnalysis.h"
#include "mould/PartingHeight.h"
#include "scene/Arrange.h"
#include "scene/AutoOrient.h"

namespace {

TopoDS_Shape Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

TopoDS_Shape Turned(const TopoDS_Shape& shape, const gp_Dir& axis, double degrees) {
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), axis), degrees * M_PI / 180.0);
    return BRepBuilderAPI_Transform(shape, turn, true).Shape();
}

ModelObject PartOf(const TopoDS_Shape& shape, float x, float y) {
    const partingfixture::Part p = partingfixture::Meshed(shape);
    ModelObject object;
    object.positions = p.positions;
    object.indices = p.indices;
    object.placement.posX = x;
    object.placement.posY = y;
    return object;
}

// A UV sphere of `rings` x `columns` quads: 2 * rings * columns triangles less the poles' halves.
ModelObject Sphere(int rings, int columns, float radius) {
    ModelObject object;
    std::vector<float> p;
    std::vector<std::uint32_t> idx;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < columns; ++j) {
            const double phi = M_PI * i / rings, theta = 2.0 * M_PI * j / columns;
            p.push_back(float(radius * std::sin(phi) * std::cos(theta)));
            p.push_back(float(radius * std::cos(phi)));
            p.push_back(float(radius * std::sin(phi) * std::sin(theta)));
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < columns; ++j) {
            const std::uint32_t a = std::uint32_t(i * columns + j), b = std::uint32_t(i * columns + (j + 1) % columns);
            const std::uint32_t c = a + std::uint32_t(columns), d = b + std::uint32_t(columns);
            if (i > 0) idx.insert(idx.end(), {a, b, c});
            if (i + 1 < rings) idx.insert(idx.end(), {b, d, c});
        }
    object.positions = p;
    object.indices = idx;
    return object;
}

}  // namespace

TEST(AutoOrient, PartsThatLieWrongAreTurnedToPullWithoutUndercut) {
    // A C lying open to +X (40 x 20 x 20, arms 5 thick): its inner faces trap steel whichever way it
    // is parted as it lies. A T on its side (bar 40 x 10, stem 10 x 20, 10 deep) and a cup upside
    // down can be pulled already.
    const TopoDS_Shape c =
        BRepAlgoAPI_Fuse(BRepAlgoAPI_Fuse(Box(0, 0, 0, 40, 5, 20), Box(0, 5, 0, 10, 15, 20)).Shape(),
                         Box(0, 15, 0, 40, 20, 20))
            .Shape();
    const TopoDS_Shape t =
        Turned(BRepAlgoAPI_Fuse(Box(-20, 20, -5, 20, 30, 5), Box(-5, 0, -5, 5, 20, 5)).Shape(), gp_Dir(0, 0, 1), 90);
    struct Case {
        const char* name;
        ModelObject part;
        bool turns;  // the part must turn to lose its undercut
    };
    Case cases[] = {{"C open to the side", PartOf(c, 0, 7), true},
                    {"T on its side", PartOf(t, -30, 3), false},
                    {"cup upside down", PartOf(partingfixture::OpenPart(partingfixture::Shape::Cup, true).solid, 30, -2),
                     false}};
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        SceneDocument d;
        d.models.push_back(k.part);
        // Seated as it lies, only the C keeps an undercut.
        const PartingChoice before = ChoosePartingHeight(d.models[0]);
        EXPECT_EQ(before.undercut > 1.0, k.turns) << before.undercut;
        Vec3 lo0, hi0;
        ASSERT_TRUE(ModelWorldBounds(d.models[0], lo0, hi0));
        const OrientResult r = AutoOrientParts(d, MouldParameters{});
        EXPECT_EQ(r.status, "Oriented 1 part");
        EXPECT_NEAR(AnalysePartDraft(d.models[0]).areas.undercut, 0.0, 1e-6);
        EXPECT_FALSE(PartLooseSteel(d.models[0]).Any());
        if (!k.turns) {
            EXPECT_EQ(d.models[0].placement.yaw, 0.0f);
            EXPECT_EQ(d.models[0].placement.pitch, 0.0f);
            EXPECT_EQ(d.models[0].placement.roll, 0.0f);
        }
        // Turned about its middle, which keeps its X and Z.
        Vec3 lo, hi;
        ASSERT_TRUE(ModelWorldBounds(d.models[0], lo, hi));
        EXPECT_NEAR(lo.x + hi.x, lo0.x + hi0.x, 1e-3f);
        EXPECT_NEAR(lo.z + hi.z, lo0.z + hi0.z, 1e-3f);
        EXPECT_LE(lo.y, 1e-3f);
        EXPECT_GE(hi.y, -1e-3f);
    }
    SceneDocument none;
    EXPECT_EQ(AutoOrientParts(none, MouldParameters{}).status, "There are no parts to orient");
}

TEST(AutoOrient, AHundredThousandTrianglePartWithinASecond) {
    SceneDocument d;
    d.models.push_back(Sphere(224, 224, 20.0f));
    ASSERT_GE(d.models[0].indices.size() / 3, 99000u);
    d.models[0].placement.pitch = 33.0f;
    d.models[0].placement.posY = 11.0f;
    // Processor time: the machine may be busy with other work.
    const std::clock_t start = std::clock();
    const OrientResult r = AutoOrientParts(d, MouldParameters{});
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    std::cout << d.models[0].indices.size() / 3 << " triangles oriented in " << seconds << " s of processor time\n";
    EXPECT_EQ(r.oriented.size(), 1u);
    EXPECT_NEAR(d.models[0].placement.posY, 0.0f, 0.05f) << "a sphere parts at its middle";
    EXPECT_LT(seconds, testsupport::TimeBudget(1.0));
}

TEST(AutoOrient, TheSureUndercutAsItLiesBoundsEveryHeightsFullJudgement) {
    // The parts lying wrong must show undercut for certain, so that their judgement as they lie is
    // left out; none may show more than the draft analysis finds at any height.
    const TopoDS_Shape c =
        BRepAlgoAPI_Fuse(BRepAlgoAPI_Fuse(Box(0, 0, 0, 40, 5, 20), Box(0, 5, 0, 10, 15, 20)).Shape(),
                         Box(0, 15, 0, 40, 20, 20))
            .Shape();
    const TopoDS_Shape cup = partingfixture::OpenPart(partingfixture::Shape::Cup, true).solid;
    struct Case {
        const char* name;
        ModelObject part;
        bool sure;  // lies with undercut it cannot lose at any height
    };
    Case cases[] = {{"C open to the side", PartOf(c, 0, 7), true},
                    {"cup on its side", PartOf(Turned(cup, gp_Dir(0, 0, 1), 90), 0, 0), true},
                    {"cup upside down", PartOf(cup, 0, -2), false},
                    {"sphere", Sphere(24, 24, 10.0f), false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        WorldMesh(k.part, positions, indices);
        const double sure = SureUndercut(positions, indices);
        if (k.sure)
            EXPECT_GT(sure, 10.0);
        else
            EXPECT_LT(sure, 1.0);
        float lo = positions[1], hi = positions[1];
        for (size_t i = 1; i < positions.size(); i += 3) {
            lo = std::min(lo, positions[i]);
            hi = std::max(hi, positions[i]);
        }
        // Heights across the part and just past it, and every silhouette level exactly.
        std::vector<float> heights = SilhouetteLevels(positions, indices);
        for (int i = -1; i <= 21; ++i) heights.push_back(lo + (hi - lo) * float(i) / 20.0f);
        for (float h : heights) {
            std::vector<float> shifted = positions;
            for (size_t i = 1; i < shifted.size(); i += 3) shifted[i] -= h;
            EXPECT_LE(sure, AnalyseDraft(shifted, indices).areas.undercut + 1e-6) << "height " << h;
        }
    }
}
