// The 3MF reader: units from the file, build-item and component transforms, mirrored items, and
// the messages of files it cannot use.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <vector>

#include "MeshVolume.h"
#include "TestSupport.h"
#include "import/ModelLoader.h"
#include "import/ThreeMf.h"
#include "import/ThreeMfReader.h"

namespace {

using Transform = std::array<float, 12>;  // rows of x, y, z, translation
constexpr Transform kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// Copies the flat array row by row. Each row gives one output coordinate, so x' = t[0]x + t[1]y +
// t[2]z + t[3], and the translation sits at t[3], t[7] and t[11].
NMR::MODELTRANSFORM ToModel(const Transform& t) {
    NMR::MODELTRANSFORM m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m.m_fFields[r][c] = t[r * 4 + c];
    return m;
}

// A closed, outward-facing box mesh from (0,0,0) to (sx,sy,sz).
void SetBox(NMR::PLib3MFModelMeshObject* mesh, float sx, float sy, float sz) {
    // The bits of a vertex's index choose its corner: bit 0 for x, bit 1 for y, bit 2 for z.
    // Vertex 5 (binary 101) is therefore (sx, 0, sz). The quads below depend on this numbering.
    NMR::MODELMESHVERTEX v[8];
    for (int i = 0; i < 8; ++i) {
        v[i].m_fPosition[0] = (i & 1) ? sx : 0.0f;
        v[i].m_fPosition[1] = (i & 2) ? sy : 0.0f;
        v[i].m_fPosition[2] = (i & 4) ? sz : 0.0f;
    }
    // Corners run counter-clockwise seen from outside, in the order -z, +z, -y, +y, -x, +x. For
    // the first, 0 to 2 goes along +y and 2 to 3 along +x, and y cross x points to -z. Reversing a
    // quad would spoil the signed volume that the tests compare.
    const DWORD quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    NMR::MODELMESHTRIANGLE t[12];
    for (int f = 0; f < 6; ++f) {
        // Both triangles of a side start at the quad's first corner, which keeps its winding: {0,
        // 2, 3, 1} gives (0, 2, 3) and (0, 3, 1).
        t[2 * f] = {{quads[f][0], quads[f][1], quads[f][2]}};
        t[2 * f + 1] = {{quads[f][0], quads[f][2], quads[f][3]}};
    }
    ASSERT_EQ(NMR::lib3mf_meshobject_setgeometry(mesh, v, 8, t, 12), LIB3MF_OK);
}

// The cases fill this by position, as in Item{kIdentity, true}, so the order of the fields
// matters.
struct Item {
    Transform transform = kIdentity;
    bool throughComponent = false;  // placed by a components object with a translation of +5 in x
};

// Writes a 3MF file of boxes, one build item each, in the given unit.
void WriteBoxes(const std::string& path, DWORD unit, float sx, float sy, float sz, const std::vector<Item>& items) {
    ThreeMfHandle<NMR::PLib3MFModel> model;
    ASSERT_EQ(NMR::lib3mf_createmodel(model.Out()), LIB3MF_OK);
    // The unit only labels the coordinates; the box is stored with the same numbers in every unit.
    // Scaling to millimetres is thus left to the reader under test.
    NMR::lib3mf_model_setunit(model.Get(), unit);
    // One mesh object serves all the items, so two items are two placements of the same 12
    // triangles. With no items the file still holds the mesh, but nothing places it.
    ThreeMfHandle<NMR::PLib3MFModelMeshObject> mesh;
    ASSERT_EQ(NMR::lib3mf_model_addmeshobject(model.Get(), mesh.Out()), LIB3MF_OK);
    SetBox(mesh.Get(), sx, sy, sz);
    for (const Item& item : items) {
        NMR::MODELTRANSFORM t = ToModel(item.transform);
        ThreeMfHandle<NMR::PLib3MFModelBuildItem> built;
        if (item.throughComponent) {
            ThreeMfHandle<NMR::PLib3MFModelComponentsObject> group;
            ThreeMfHandle<NMR::PLib3MFModelComponent> component;
            // This shift applies before the item's own transform. With an identity item, a box 2
            // wide ends up at x from 5 to 7.
            NMR::MODELTRANSFORM shift = ToModel({1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0});
            ASSERT_EQ(NMR::lib3mf_model_addcomponentsobject(model.Get(), group.Out()), LIB3MF_OK);
            ASSERT_EQ(NMR::lib3mf_componentsobject_addcomponent(group.Get(), mesh.Get(), &shift, component.Out()),
                      LIB3MF_OK);
            ASSERT_EQ(NMR::lib3mf_model_addbuilditem(model.Get(), group.Get(), &t, built.Out()), LIB3MF_OK);
        } else {
            ASSERT_EQ(NMR::lib3mf_model_addbuilditem(model.Get(), mesh.Get(), &t, built.Out()), LIB3MF_OK);
        }
    }
    ThreeMfHandle<NMR::PLib3MFModelWriter> writer;
    ASSERT_EQ(NMR::lib3mf_model_querywriter(model.Get(), "3mf", writer.Out()), LIB3MF_OK);
    ASSERT_EQ(NMR::lib3mf_writer_writetofileutf8(writer.Get(), path.c_str()), LIB3MF_OK);
}

}  // namespace

TEST(ThreeMfReader, ReadsUnitsTransformsAndComponents) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        DWORD unit;
        std::vector<Item> items;
        // Expected signed volume, from the 2 x 3 x 4 box: 24 times the cube of the unit's length
        // in millimetres, times the transform's scale. Centimetres give 24 x 1000 = 24000.
        double volume;                 // mm³
        // The rotated case tells rows from columns: x' = -2y spans -6 to 0 and y' = 2x spans 0 to
        // 4. A transposed matrix would give 0 to 6 and -4 to 0 instead.
        std::array<double, 3> min, max;  // mm
    } cases[] = {
        {"millimetres", NMR::MODELUNIT_MILLIMETER, {Item{}}, 24.0, {0, 0, 0}, {2, 3, 4}},
        {"inches", NMR::MODELUNIT_INCH, {Item{}}, 24.0 * 25.4 * 25.4 * 25.4, {0, 0, 0}, {50.8, 76.2, 101.6}},
        {"centimetres", NMR::MODELUNIT_CENTIMETER, {Item{}}, 24000.0, {0, 0, 0}, {20, 30, 40}},
        {"translated item", NMR::MODELUNIT_MILLIMETER, {Item{{1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30}}}, 24.0,
         {10, 20, 30}, {12, 23, 34}},
        {"two items", NMR::MODELUNIT_MILLIMETER, {Item{}, Item{{1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0}}}, 48.0,
         {0, 0, 0}, {102, 3, 4}},
        {"item through a component", NMR::MODELUNIT_MILLIMETER, {Item{kIdentity, true}}, 24.0, {5, 0, 0}, {7, 3, 4}},
        // A mirroring item turns the triangles inside out; they are wound back.
        {"mirrored item", NMR::MODELUNIT_MILLIMETER, {Item{{-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}}, 24.0,
         {-2, 0, 0}, {0, 3, 4}},
        {"scaled and rotated item", NMR::MODELUNIT_MILLIMETER, {Item{{0, -2, 0, 0, 2, 0, 0, 0, 0, 0, 2, 0}}},
         24.0 * 8.0, {-6, 0, 0}, {0, 4, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".3mf");
        WriteBoxes(path, c.unit, 2, 3, 4, c.items);
        MeshData mesh;
        ASSERT_EQ(ParseThreeMfFile(path, mesh).error(), "");
        // 12 triangles of 3 indices for each placed box, so two items must give 72 even though
        // they share one mesh object.
        EXPECT_EQ(mesh.indices.size(), 36u * c.items.size());
        // The sign checks the winding too: a mirrored box whose triangles were not wound back
        // would give -24 rather than 24.
        EXPECT_NEAR(testsupport::MeshSignedVolume(mesh), c.volume, 1e-3 * c.volume);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh.boundsMin[k], c.min[k], 1e-3) << k;
            EXPECT_NEAR(mesh.boundsMax[k], c.max[k], 1e-3) << k;
        }
    }
}

TEST(ThreeMfReader, LoadsAClosedSolidInTheFileUnitWhateverTheMeshUnit) {
    testsupport::TempDir dir;
    const std::string path = dir.File("inch.3mf");
    WriteBoxes(path, NMR::MODELUNIT_INCH, 1, 1, 1, {Item{}});
    ImportOptions options;
    options.quality = MeshImportQuality::Off;
    options.meshUnit = MeshUnit::Metres;  // STL and OBJ only: a 3MF file names its own unit
    const ModelLoadResult result = LoadModelFile(path, options);
    ASSERT_EQ(result.outcome.error(), "");
    EXPECT_TRUE(result.hasShape);
    EXPECT_TRUE(result.isClosed);
    ASSERT_EQ(result.meshes.size(), 1u);
    // One inch must come out as 25.4 mm; taking the coordinates as metres would give 1000.
    // Comparing the width rather than a corner keeps the check independent of where the loader
    // places the model.
    EXPECT_NEAR(result.meshes[0].boundsMax[0] - result.meshes[0].boundsMin[0], 25.4, 1e-4);
}

TEST(ThreeMfReader, RefusesFilesItCannotUse) {
    testsupport::TempDir dir;
    const std::string text = dir.File("text.3mf");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(text) << "solid not a zip\n";
    const std::string empty = dir.File("empty.3mf");
    // A valid 3MF file with a mesh object but no build items: the reader is expected to find no
    // triangles, since nothing places the mesh.
    WriteBoxes(empty, NMR::MODELUNIT_MILLIMETER, 1, 1, 1, {});
    const struct {
        std::string path;
        std::string start;  // of the message
    } cases[] = {
        {text, "3MF: the file could not be read"},
        {dir.File("missing.3mf"), "3MF: the file could not be read"},
        {empty, "3MF: no triangles found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        MeshData mesh;
        // Searching backwards from position 0 can match only at the start, so 0 means the message
        // begins with the expected text; whatever follows it is free to vary.
        EXPECT_EQ(ParseThreeMfFile(c.path, mesh).error().rfind(c.start, 0), 0u);
        EXPECT_TRUE(mesh.positions.empty());
        // The same message must also come through the general loader, with no shape reported.
        const ModelLoadResult loaded = LoadModelFile(c.path, ImportOptions{});
        EXPECT_EQ(loaded.outcome.error().rfind(c.start, 0), 0u) << loaded.outcome.error();
        EXPECT_FALSE(loaded.hasShape);
    }
}
