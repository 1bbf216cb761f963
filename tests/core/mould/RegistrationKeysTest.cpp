#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BoxMesh.h"
#include "MouldTestScene.h"
#include "mould/Generation.h"
#include "mould/KeyPlacement.h"
#include "mould/PlaceShape.h"
#include "mould/RegistrationKeys.h"
#include "records/Document.h"

namespace {

using mouldscene::kBlock;
using mouldscene::MakeBox;
using mouldscene::Solid;
using mouldscene::TwoHalves;

constexpr double kPi = 3.14159265358979323846;

// Worked out by hand for the default key (diameter 8, height 4, clearance 0.2, 10 degree draft):
// tan 10 = 0.1763269807, cos 10 = 0.9848077530.
//   key:    R = 4, r = 4 - 4 tan 10 = 3.2946920772, V = pi 4/3 (R^2 + R r + r^2) = 167.6930393 mm^3
//   pocket: R = 4 + 0.2 / cos 10 = 4.2030853224, depth 4.2, r = R - 4.2 tan 10 = 3.4625120034,
//           V = pi 4.2/3 (R^2 + R r + r^2) = 194.4375945 mm^3
// and for diameter 10, height 6, clearance 0.5:
//   key:    R = 5, r = 3.9420381157, V = 378.5610042 mm^3
//   pocket: R = 5.5077133059, depth 6.5, r = 4.3615879313, V = 499.4867919 mm^3
struct HandFigures {
    KeyDimensions dimensions;
    double keyTip, keyVolume;
    double pocketBase, pocketTip, pocketVolume;
};
const HandFigures kFigures[] = {
    {{8.0, 4.0, 0.2}, 3.2946920772, 167.6930393, 4.2030853224, 3.4625120034, 194.4375945},
    {{10.0, 6.0, 0.5}, 3.9420381157, 378.5610042, 5.5077133059, 4.3615879313, 499.4867919},
};

MouldParameters WithKeys(const KeyDimensions& d) {
    MouldParameters p;
    p.keyDiameter = static_cast<float>(d.diameter);
    p.keyHeight = static_cast<float>(d.height);
    p.keyClearance = static_cast<float>(d.clearance);
    return p;
}

// The bundled fixture's two blocks with their section on the parting plane, counter-clockwise.
SceneDocument Blocks() {
    SceneDocument doc = TwoHalves();
    doc.partingOutline = {{-60, -60}, {60, -60}, {60, 60}, {-60, 60}};
    return doc;
}

// A box part with its solid and its mesh, so that both generation and the placement see it.
ModelObject BoxPart(float x0, float y0, float z0, float x1, float y1, float z1) {
    ModelObject part = Solid(MakeBox(x0, y0, z0, x1, y1, z1), "part.step");
    const testmesh::Mesh m = testmesh::Box(x0, y0, z0, x1, y1, z1);
    part.positions = m.positions;
    part.indices = m.indices;
    return part;
}

double Box2DDistance(float x, float z, float x0, float z0, float x1, float z1) {
    const float dx = std::max({x0 - x, 0.0f, x - x1}), dz = std::max({z0 - z, 0.0f, z - z1});
    return std::hypot(dx, dz);
}

int Solids(const TopoDS_Shape& shape) {
    int n = 0;
    for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) ++n;
    return n;
}

struct Messages {
    std::vector<GenerationMessage> list;
    GenerationCallbacks Callbacks() {
        GenerationCallbacks c;
        c.onMessage = [this](const GenerationMessage& m) { list.push_back(m); };
        return c;
    }
    int Containing(const std::string& text) const {
        return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const GenerationMessage& m) {
            return m.text.find(text) != std::string::npos;
        }));
    }
};

}  // namespace

TEST(RegistrationKeys, FrustumsAndSolidsMatchTheHandFigures) {
    for (const HandFigures& h : kFigures) {
        SCOPED_TRACE(h.dimensions.diameter);
        const KeyFrustum key = KeyBody(h.dimensions), pocket = KeyPocket(h.dimensions);
        EXPECT_DOUBLE_EQ(key.baseRadius, h.dimensions.diameter / 2);
        EXPECT_NEAR(key.tipRadius, h.keyTip, 1e-9);
        EXPECT_DOUBLE_EQ(key.depth, h.dimensions.height);
        EXPECT_NEAR(FrustumVolume(key), h.keyVolume, 1e-6);
        EXPECT_NEAR(pocket.baseRadius, h.pocketBase, 1e-9);
        EXPECT_NEAR(pocket.tipRadius, h.pocketTip, 1e-9);
        EXPECT_DOUBLE_EQ(pocket.depth, h.dimensions.height + h.dimensions.clearance);
        EXPECT_NEAR(FrustumVolume(pocket), h.pocketVolume, 1e-6);

        // The solids stand on the parting plane at their key's place and reach down into half B's
        // side; the 0.1 mm above the plane continues the draft.
        const RegistrationKey at{30.0f, -20.0f};
        struct Solid {
            TopoDS_Shape shape;
            KeyFrustum frustum;
        };
        for (const Solid& s : {Solid{BuildKeySolid(at, h.dimensions), key}, Solid{BuildKeyPocket(at, h.dimensions), pocket}}) {
            ASSERT_FALSE(s.shape.IsNull());
            Bnd_Box box;
            BRepBndLib::AddOptimal(s.shape, box, false, false);
            double x0, y0, z0, x1, y1, z1;
            box.Get(x0, y0, z0, x1, y1, z1);
            const double top = s.frustum.baseRadius + 0.1 * std::tan(10 * kPi / 180);
            EXPECT_NEAR(y0, -s.frustum.depth, 1e-6);
            EXPECT_NEAR(y1, 0.1, 1e-6);
            EXPECT_NEAR((x1 - x0) / 2, top, 1e-5);
            EXPECT_NEAR((x0 + x1) / 2, 30.0, 1e-5);
            EXPECT_NEAR((z0 + z1) / 2, -20.0, 1e-5);
            const KeyFrustum extended{top, s.frustum.tipRadius, s.frustum.depth + 0.1};
            EXPECT_NEAR(ShapeVolume(s.shape), FrustumVolume(extended), 1e-6 * FrustumVolume(extended));
        }
    }
}

TEST(RegistrationKeys, DimensionsThatCannotMakeAKey) {
    struct Case {
        KeyDimensions d;
        const char* problem;  // empty: fine
    };
    const Case cases[] = {
        {{8, 4, 0.2}, ""},
        {{8, 4, 0.0}, ""},  // a key without clearance is a press fit, still a key
        {{0, 4, 0.2}, "its diameter and height must be above 0"},
        {{8, -1, 0.2}, "its diameter and height must be above 0"},
        {{8, 4, -0.1}, "its clearance must not be below 0"},
        // The 10 degree draft closes a base of radius 4 at 4 / tan 10 = 22.7 mm.
        {{8, 23, 0.2}, "it is too tall for its diameter"},
        {{8, std::nan(""), 0.2}, "a number in it is not finite"},
    };
    for (const Case& c : cases) {
        const std::string problem = KeyDimensionsProblem(c.d).error();
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.d.height;
            EXPECT_FALSE(BuildKeySolid({0, 0}, c.d).IsNull());
        } else {
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
            EXPECT_TRUE(BuildKeySolid({0, 0}, c.d).IsNull());
            EXPECT_TRUE(BuildKeyPocket({0, 0}, c.d).IsNull());
        }
    }
}

// The must-show: half A gains exactly the keys, half B loses exactly their grown pockets, on both
// generation paths, with the part's cavity cut as well.
TEST(RegistrationKeys, GenerationAddsTheKeysToHalfAAndCutsThePocketsFromHalfB) {
    for (const HandFigures& h : kFigures) {
        for (bool sequential : {false, true}) {
            SCOPED_TRACE(std::to_string(h.dimensions.diameter) + (sequential ? " sequential" : " default"));
            SceneDocument doc = Blocks();
            doc.models.push_back(BoxPart(-10, -5, -10, 10, 5, 10));  // 2000 mm^3 in each half
            doc.features.keys = {{-45, -45}, {45, -45}, {45, 45}, {-45, 45}};
            GenerationOptions options;
            options.sequential = sequential;
            Messages m;
            const GenerationOutcome outcome = GenerateMould(doc, WithKeys(h.dimensions), m.Callbacks(), options);
            ASSERT_TRUE(outcome.reachedEnd);
            EXPECT_EQ(outcome.failures, 0);
            for (const GenerationMessage& message : m.list) ADD_FAILURE() << message.text;
            ASSERT_EQ(outcome.halves.size(), 2u);
            const double a = ShapeVolume(outcome.halves[0].result), b = ShapeVolume(outcome.halves[1].result);
            EXPECT_NEAR(a, kBlock - 2000 + 4 * h.keyVolume, 0.01);
            EXPECT_NEAR(b, kBlock - 2000 - 4 * h.pocketVolume, 0.01);
            for (const HalfOutcome& half : outcome.halves) {
                EXPECT_EQ(Solids(half.result), 1);
                EXPECT_TRUE(BRepCheck_Analyzer(half.result).IsValid());
            }
            // Half A now reaches down to the keys' tips; half B's floor is untouched.
            Bnd_Box boxA;
            BRepBndLib::AddOptimal(outcome.halves[0].result, boxA, false, false);
            EXPECT_NEAR(boxA.CornerMin().Y(), -h.dimensions.height, 1e-5);
        }
    }
}

// Keys that cannot be made are refused before any cut with their reason; keys that meet another
// key's steel are caught by the volume they would add or remove.
TEST(RegistrationKeys, GenerationRefusesKeysItCannotMakeRight) {
    struct Case {
        const char* name;
        std::vector<RegistrationKey> keys;
        KeyDimensions d;
        std::vector<std::string> messages;  // each must appear exactly once
        int keysMade;                       // keys whose volume the halves show
    };
    const Case cases[] = {
        {"over the part", {{2, 0}}, {}, {"Key 1 was not made: it meets the cavity of object 1"}, 0},
        {"off the block", {{58, 0}}, {}, {"Key 1 was not made: its pocket does not lie wholly inside the mould block"}, 0},
        {"too tall",
         {{40, 40}},
         {8, 30, 0.2},
         {"Key 1 could not be added to half A: it is too tall", "The pocket of key 1 could not be cut into half B: it is too tall"},
         0},
        {"deeper than half B", {{35, 35}}, {30, 40, 0.2}, {"Key 1 was not made: its pocket would be as deep as half B"}, 0},
        // Key 2 stands 3 mm from key 1: it would add and remove less than its own volume.
        {"overlapping keys",
         {{40, 40}, {43, 40}},
         {},
         {"Key 2 could not be added to half A: it would add ", "The pocket of key 2 could not be cut into half B: it would remove "},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument doc = Blocks();
        doc.models.push_back(BoxPart(-10, -5, -10, 10, 5, 10));
        doc.features.keys = c.keys;
        Messages m;
        const GenerationOutcome outcome = GenerateMould(doc, WithKeys(c.d), m.Callbacks());
        ASSERT_TRUE(outcome.reachedEnd);
        EXPECT_EQ(outcome.failures, static_cast<int>(c.messages.size()));
        for (const std::string& text : c.messages) EXPECT_EQ(m.Containing(text), 1) << text;
        for (const GenerationMessage& message : m.list) {
            if (message.text.rfind("Mould generation finished", 0) == 0) continue;
            EXPECT_EQ(message.item, FailedItemKind::Key) << message.text;
        }
        const double a = ShapeVolume(outcome.halves[0].result), b = ShapeVolume(outcome.halves[1].result);
        EXPECT_NEAR(a, kBlock - 2000 + c.keysMade * FrustumVolume(KeyBody(c.d)), 0.01);
        EXPECT_NEAR(b, kBlock - 2000 - c.keysMade * FrustumVolume(KeyPocket(c.d)), 0.01);
    }
    // The figures the mismatch names: what key 2 would add, and its own volume.
    SceneDocument doc = Blocks();
    doc.models.push_back(BoxPart(-10, -5, -10, 10, 5, 10));
    doc.features.keys = {{40, 40}, {43, 40}};
    Messages m;
    GenerateMould(doc, MouldParameters{}, m.Callbacks());
    EXPECT_EQ(m.Containing("instead of its 167.7 mm³, so it meets a cavity, another feature or the outside of Half A"), 1);
    EXPECT_EQ(m.Containing("instead of its 194.4 mm³, so it meets a cavity, another feature or the outside of Half B"), 1);
}

TEST(RegistrationKeys, AutoKeysPutsFourKeysInTheCornersOfAnEmptyBlock) {
    SceneDocument doc = Blocks();
    const MouldParameters p;
    const AutoKeysResult result = AutoKeys(doc, p);
    EXPECT_EQ(result.status, "Placed 4 keys");
    ASSERT_EQ(doc.features.keys.size(), 4u);
    // Each at its corner's own spot: the pocket's rim (radius 4.2031) 3 mm in from both sides.
    const float inset = 60.0f - (4.2030853f + kKeyMargin);
    const RegistrationKey expected[] = {{-inset, -inset}, {inset, -inset}, {inset, inset}, {-inset, inset}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(doc.features.keys[i].posX, expected[i].posX, 1e-4);
        EXPECT_NEAR(doc.features.keys[i].posZ, expected[i].posZ, 1e-4);
    }
    // A second run finds every corner keyed and places nothing.
    const AutoKeysResult again = AutoKeys(doc, p);
    EXPECT_EQ(again.keys, 0);
    EXPECT_EQ(doc.features.keys.size(), 4u);
}

// The must-show: a part near a corner moves that corner's key away from it, by at least the
// margin from the pocket's rim, and still into that corner's quarter; a corner the part fills
// gets no key and is named.
TEST(RegistrationKeys, AutoKeysKeepsClearOfAPartNearACorner) {
    struct Case {
        const char* name;
        float x0, z0, x1, z1;  // the part's footprint; it crosses the parting plane
        bool cornerKeyed;
    };
    const Case cases[] = {
        {"part in the corner", 40, 40, 57, 57, true},
        {"part along one side", 20, 45, 58, 58, true},
        {"part filling the quarter", 2, 2, 59, 59, false},
    };
    const MouldParameters p;
    const float rim = static_cast<float>(KeyPocket(KeyDimensionsOf(p)).baseRadius);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneDocument doc = Blocks();
        doc.models.push_back(BoxPart(c.x0, -6, c.z0, c.x1, 6, c.z1));
        const AutoKeysResult result = AutoKeys(doc, p);
        EXPECT_EQ(result.keys, c.cornerKeyed ? 4 : 3);
        const auto corner = std::find_if(doc.features.keys.begin(), doc.features.keys.end(),
                                         [](const RegistrationKey& k) { return k.posX > 0 && k.posZ > 0; });
        if (!c.cornerKeyed) {
            EXPECT_EQ(corner, doc.features.keys.end());
            EXPECT_EQ(result.status,
                      "Placed 3 keys; no room clear of the parts and features near the corner at x 60, z 60");
            continue;
        }
        ASSERT_NE(corner, doc.features.keys.end());
        EXPECT_GE(Box2DDistance(corner->posX, corner->posZ, c.x0, c.z0, c.x1, c.z1), rim + kKeyMargin - 1e-4);
        EXPECT_LE(std::max(corner->posX, corner->posZ), 60.0f - rim - kKeyMargin + 1e-4f);
        // And it generates: the key and pocket meet nothing, so the volumes are the hand figures.
        Messages m;
        const GenerationOutcome outcome = GenerateMould(doc, p, m.Callbacks());
        EXPECT_EQ(outcome.failures, 0);
        const double part = (c.x1 - c.x0) * (c.z1 - c.z0) * 6.0;
        EXPECT_NEAR(ShapeVolume(outcome.halves[0].result), kBlock - part + 4 * 167.6930393, 0.01);
        EXPECT_NEAR(ShapeVolume(outcome.halves[1].result), kBlock - part - 4 * 194.4375945, 0.01);
    }
}

TEST(RegistrationKeys, AutoKeysKeepsClearOfFeatures) {
    SceneDocument doc = Blocks();
    doc.models.push_back(BoxPart(-10, -5, -10, 10, 5, 10));
    // A runner from the centre out to the corner (+x, +z), and an ejector pin in the corner (-x, -z).
    doc.features.sprue.hasSprue = doc.features.sprue.hasPartingPoint = true;
    doc.features.sprue.pathStartY = 40;
    doc.features.runnerPoints.push_back({52, 0, 52});
    doc.features.ejectors.push_back({-52, -5, -52});
    // A cooling channel (diameter 8) through half B along x at z = 50, just below the plane, and one
    // high in half A at z = -50, far above any pocket.
    doc.features.channels.push_back({-60, -3, 50, 60, -3, 50});
    doc.features.channels.push_back({-60, 20, -50, 60, 20, -50});
    MouldParameters p;
    const AutoKeysResult result = AutoKeys(doc, p);
    ASSERT_EQ(result.keys, 4);
    const float rim = static_cast<float>(KeyPocket(KeyDimensionsOf(p)).baseRadius);
    for (size_t i = 0; i < doc.features.keys.size(); ++i) {
        const RegistrationKey& k = doc.features.keys[i];
        // The runner runs from the origin along x = z to (52, 52) and its 5 mm cold plug beyond;
        // its radius is 2.5. The pin's radius is 1.5.
        const float t = std::clamp((k.posX + k.posZ) / 2.0f, 0.0f, 52.0f + 5.0f / std::sqrt(2.0f));
        EXPECT_GE(std::hypot(k.posX - t, k.posZ - t), rim + kKeyMargin + 2.5f - 1e-3f) << k.posX << " " << k.posZ;
        EXPECT_GE(std::hypot(k.posX + 52, k.posZ + 52), rim + kKeyMargin + 1.5f - 1e-3f);
        EXPECT_GE(std::abs(k.posZ - 50), rim + kKeyMargin + 4.0f - 1e-3f);
        EXPECT_TRUE(KeyPlaceIsClear(doc, p, k.posX, k.posZ, static_cast<int>(i)));
    }
    // Both corners' own spots were taken, so those keys moved; the other two did not.
    const float inset = 60.0f - (rim + kKeyMargin);
    EXPECT_FALSE(KeyPlaceIsClear(doc, p, inset, inset));
    EXPECT_FALSE(KeyPlaceIsClear(doc, p, -inset, -inset));
    EXPECT_TRUE(KeyPlaceIsClear(doc, p, inset, -inset + 20));
    // The channel in half A moves nothing: the key of the corner (+x, -z) is on its own spot.
    EXPECT_NEAR(doc.features.keys[1].posX, inset, 1e-4);
    EXPECT_NEAR(doc.features.keys[1].posZ, -inset, 1e-4);
}

// Placing a key is a step of its own; Auto Keys is one step for all four.
TEST(RegistrationKeys, PlacementAndAutoKeysUndoAsOneStepEach) {
    Document document;
    document.Reset(Blocks());
    EXPECT_FALSE(document.Edit("Place Key", [](SceneDocument& s) { return PlaceKey(s, {70, 0, 0}); }));
    EXPECT_TRUE(document.Edit("Place Key", [](SceneDocument& s) { return PlaceKey(s, {10, 0.5f, -20}); }));
    ASSERT_EQ(document.Scene().features.keys.size(), 1u);
    EXPECT_EQ(document.Scene().features.keys[0], (RegistrationKey{10, -20}));
    EXPECT_TRUE(document.Edit("Auto Keys", [](SceneDocument& s) { return AutoKeys(s, MouldParameters{}).keys > 0; }));
    // The first key lies in the quarter (+x, -z): that corner counts as keyed.
    EXPECT_EQ(document.Scene().features.keys.size(), 4u);
    EXPECT_EQ(document.UndoName(), "Auto Keys");
    document.Undo();
    EXPECT_EQ(document.Scene().features.keys.size(), 1u);
    EXPECT_EQ(document.UndoName(), "Place Key");
    document.Undo();
    EXPECT_TRUE(document.Scene().features.keys.empty());
    document.Redo();
    ASSERT_EQ(document.Scene().features.keys.size(), 1u);
    EXPECT_EQ(document.Scene().features.keys[0], (RegistrationKey{10, -20}));
}

// The preview shows the key where generation fuses it: base on the parting plane, tip below.
TEST(RegistrationKeys, PreviewStandsWhereTheKeyIsFused) {
    FeatureSet f;
    f.keys = {{20, -30}};
    const std::vector<MeshData> meshes = BuildKeyMeshes(f, MouldParameters{});
    ASSERT_EQ(meshes.size(), 1u);
    const MeshData& m = meshes[0];
    ASSERT_FALSE(m.indices.empty());
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (size_t v = 0; v + 5 < m.vertexData.size(); v += 6)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], m.vertexData[v + k]);
            hi[k] = std::max(hi[k], m.vertexData[v + k]);
        }
    EXPECT_NEAR(lo[1], -4.0f, 1e-4);
    EXPECT_NEAR(hi[1], 0.0f, 1e-4);
    EXPECT_NEAR(hi[0], 24.0f, 1e-3);  // the base's radius 4 on the plane
    EXPECT_NEAR(lo[2], -34.0f, 1e-3);
    // Dimensions that make no key show none.
    MouldParameters tall;
    tall.keyHeight = 30;
    ASSERT_EQ(BuildKeyMeshes(f, tall).size(), 1u);
    EXPECT_TRUE(BuildKeyMeshes(f, tall)[0].indices.empty());
}
