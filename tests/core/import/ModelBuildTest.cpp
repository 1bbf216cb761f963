// The wx-free import steps: the format table, the prepared scene object and a half's placement.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPControl_Writer.hxx>

#include <algorithm>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "settings/Progress.h"
#include "settings/Settings.h"
#include "import/ImportSettings.h"
#include "import/ModelBuild.h"
#include "settings/ModelFormats.h"
#include "import/ModelLoader.h"

// Takes small model files from disk through the import steps and checks what comes out: extension
// lookup, loading, the prepared scene object, and its placement. BuildImportedModel returns the
// CPU mesh, the solid, the display mesh and the closedness together, while LoadModelFile is called
// directly where units and cancelling matter. Failure travels as text in outcome.error(), and an
// empty string means success, so data is read only after that check. Progress works both ways: the
// loader reports fractions and texts through it, and the caller cancels through it. Stored
// settings reach the loader as ImportOptions.
TEST(ModelFormats, OneTableForLoaderDialogAndDrop) {
    EXPECT_EQ(ModelFileWildcard(),
              "All supported (*.step;*.stp;*.stl;*.obj;*.3mf)|*.step;*.stp;*.stl;*.obj;*.3mf|"
              "STEP files (*.step;*.stp)|*.step;*.stp|STL files (*.stl)|*.stl|"
              "OBJ files (*.obj)|*.obj|3MF files (*.3mf)|*.3mf|All files (*.*)|*.*");
    EXPECT_EQ(UnsupportedExtensionMessage("igs"),
              "Unsupported file extension: '.igs'. Supported formats: STEP (.step/.stp), STL (.stl), OBJ (.obj), "
              "3MF (.3mf).");
    // Mixed-case entries show that the lookup ignores case, and "st" and "objx" that it matches
    // the whole extension rather than a prefix. 3MF is a mesh format with meshUnit false because a
    // 3MF file names its own unit, unlike STL and OBJ.
    const struct {
        const char* ext;
        bool supported;
        bool mesh;
        bool meshUnit;  // read in the import's mesh unit
    } cases[] = {{"step", true, false, false}, {"STP", true, false, false}, {"Stl", true, true, true},
                 {"obj", true, true, true},    {"3MF", true, true, false},  {"iges", false, false, false},
                 {"", false, false, false},    {"st", false, false, false}, {"objx", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        EXPECT_EQ(IsSupportedModelExtension(c.ext), c.supported);
        EXPECT_EQ(IsMeshModelExtension(c.ext), c.mesh);
        EXPECT_EQ(UsesMeshUnit(c.ext), c.meshUnit);
    }
    // Only the text after the last dot counts, so "part.v2.STL" gives "stl", lower-cased and
    // without the dot. A name with no dot gives an empty string, which the table above lists as
    // unsupported.
    EXPECT_EQ(ModelFileExtension("/a.b/part.v2.STL"), "stl");
    EXPECT_EQ(ModelFileExtension("part"), "");
}

TEST(ModelBuild, PreparesTheSceneObjectAndItsDisplayMesh) {
    testsupport::TempDir dir;
    const std::string path = dir.File("cube.stl");
    testmeshes::WriteBytes(path, testmeshes::BinaryStl(testmeshes::Box(0, 0, 0, 10, 10, 10)));
    Progress progress;
    const ImportedModel model = BuildImportedModel(path, testmeshes::AtQuality(0), &progress);
    ASSERT_EQ(model.outcome.error(), "");
    EXPECT_EQ(model.object.path, path);
    // Binary STL repeats the corners for every triangle, so 12 triangles arrive as 36 points.
    // Welding brings them down to the cube's 8 corners, with 3 floats each.
    EXPECT_EQ(model.object.positions.size(), 8u * 3u);  // the welded CPU mesh
    EXPECT_EQ(model.object.indices.size(), 36u);
    // Cube faces meet at 90 degrees, well over the 35 degree limit, so a corner cannot share one
    // normal among its three faces. That makes 8 x 3 = 24 vertices of 6 floats, while the index
    // count stays at 12 x 3 = 36.
    EXPECT_EQ(model.displayMesh.vertexData.size(), 24u * 6u);  // three normals per corner at 35 degrees
    EXPECT_EQ(model.displayMesh.indices.size(), 36u);
    EXPECT_TRUE(model.object.hasSolid);
    EXPECT_FALSE(model.object.sourceShape.IsNull());
    EXPECT_TRUE(model.isMesh);
    EXPECT_TRUE(model.isClosed);
    EXPECT_FALSE(model.NeedsNotClosedWarning());
    EXPECT_FLOAT_EQ(model.object.placement.scale, 1.0f);
    EXPECT_GT(progress.Fraction(), 0.9);  // reported through to the display mesh

    // An open box is imported, with the warning.
    testmeshes::Mesh open = testmeshes::Box(0, 0, 0, 10, 10, 10);
    // A box has 36 indices, so keeping 30 drops the last two triangles and leaves a hole. The load
    // must still succeed: an open mesh raises a warning, not an error.
    open.indices.resize(30);
    const std::string openPath = dir.File("open.stl");
    testmeshes::WriteBytes(openPath, testmeshes::BinaryStl(open));
    const ImportedModel openModel = BuildImportedModel(openPath, testmeshes::AtQuality(0));
    ASSERT_EQ(openModel.outcome.error(), "");
    EXPECT_TRUE(openModel.NeedsNotClosedWarning());
}

TEST(ModelBuild, FailuresCarryTheReadersTextAndNothingElse) {
    testsupport::TempDir dir;
    const std::string bad = dir.File("bad.stl");
    testsupport::WriteTextFile(bad, "not an stl\n");
    // The three cases fail at different points: the content holds no triangles, the extension is
    // not in the table, and the file does not exist. part.iges is never written either, yet its
    // error is about the extension, so that check has to come before any complaint about a missing
    // file.
    const struct {
        std::string path;
        std::string error;
    } cases[] = {{bad, "STL: no triangles found."},
                 {dir.File("part.iges"), UnsupportedExtensionMessage("iges")},
                 {dir.File("absent.obj"), "OBJ: cannot open file."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ImportedModel model = BuildImportedModel(c.path, ImportOptions{});
        EXPECT_EQ(model.outcome.error(), c.error);
        EXPECT_TRUE(model.object.positions.empty());
        EXPECT_TRUE(model.displayMesh.vertexData.empty());
        EXPECT_FALSE(model.object.hasSolid);
        // The warning belongs to a successful import of an open mesh. After a failure it must stay
        // off, or the user would get it on top of the error.
        EXPECT_FALSE(model.NeedsNotClosedWarning());
    }
}

TEST(ModelBuild, CancelledBeforeTheStartImportsNothing) {
    testsupport::TempDir dir;
    const std::string path = dir.File("cube.stl");
    testmeshes::WriteBytes(path, testmeshes::BinaryStl(testmeshes::Box(0, 0, 0, 10, 10, 10)));
    Progress progress;
    // The cancel is set before the call and the file itself is valid, so the error can only come
    // from the cancel flag.
    progress.Cancel();
    const ImportedModel model = BuildImportedModel(path, ImportOptions{}, &progress);
    EXPECT_EQ(model.outcome.error(), kImportCancelledMessage);
    // The literal pins the wording the user sees; comparing with the constant alone would still
    // pass if its text changed.
    EXPECT_EQ(model.outcome.error(), "Import cancelled.");
    EXPECT_TRUE(model.object.positions.empty());
    EXPECT_FALSE(model.object.hasSolid);
}

TEST(ModelBuild, PlaceHalfTakesTheFixtureTransform) {
    // All seven values differ, so a swapped axis or a rotation stored in the wrong field shows up.
    // The x, y and z rotations become pitch, yaw and roll in that order, and the doubles are
    // narrowed to floats.
    HalfTransform t;
    t.position_x = 1.5;
    t.position_y = -2.0;
    t.position_z = 3.25;
    t.rotation_x = 10.0;
    t.rotation_y = 20.0;
    t.rotation_z = 30.0;
    t.scale = 0.5;
    ModelObject object;
    PlaceHalf(object, t);
    EXPECT_FLOAT_EQ(object.placement.posX, 1.5f);
    EXPECT_FLOAT_EQ(object.placement.posY, -2.0f);
    EXPECT_FLOAT_EQ(object.placement.posZ, 3.25f);
    EXPECT_FLOAT_EQ(object.placement.pitch, 10.0f);
    EXPECT_FLOAT_EQ(object.placement.yaw, 20.0f);
    EXPECT_FLOAT_EQ(object.placement.roll, 30.0f);
    EXPECT_FLOAT_EQ(object.placement.scale, 0.5f);
}

TEST(ImportSettings, StoredQualityAndUnitBecomeTheOptions) {
    // Has to exist before the first settings read and live to the end of the test: the first two
    // expectations are the defaults found while nothing is stored yet.
    testsupport::ScopedSettingsFolder settings;
    ImportOptions options = ImportOptionsFromSettings();
    EXPECT_EQ(options.quality, MeshImportQuality::Normal);
    EXPECT_EQ(options.meshUnit, MeshUnit::Millimetres);
    // The quality is stored as a plain integer, and 1 must come back as Draft.
    SetMeshImportQuality(1);
    SetMeshUnit(MeshUnit::Inches);
    EXPECT_EQ(GetMeshUnit(), MeshUnit::Inches);
    options = ImportOptionsFromSettings();
    EXPECT_EQ(options.quality, MeshImportQuality::Draft);
    EXPECT_EQ(options.meshUnit, MeshUnit::Inches);
    EXPECT_DOUBLE_EQ(options.linearDeflection, 0.05);
    EXPECT_DOUBLE_EQ(options.angularDeflection, 0.5);
}

// STL and OBJ carry no unit: their numbers are read in the chosen one and scaled to millimetres.
// STEP files name their unit and are not touched.
TEST(ImportSettings, MeshFilesAreScaledFromTheirUnit) {
    testsupport::TempDir dir;
    const std::string stl = dir.File("unit.stl");
    testmeshes::WriteBytes(stl, testmeshes::BinaryStl(testmeshes::Box(0, 0, 0, 1, 2, 3)));
    const std::string obj = dir.File("unit.obj");
    // A closed tetrahedron with one corner at the origin and legs of 1, 2 and 3 along x, y and z.
    // Its bounds equal those of the STL box, so the same expected sizes serve both files.
    testsupport::WriteTextFile(obj, "v 0 0 0\nv 1 0 0\nv 0 2 0\nv 0 0 3\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    const std::string step = dir.File("unit.step");
    {
        STEPControl_Writer writer;
        writer.Transfer(BRepPrimAPI_MakeBox(1, 2, 3).Shape(), STEPControl_AsIs);
        ASSERT_EQ(writer.Write(step.c_str()), IFSelect_RetDone);
    }
    const struct {
        MeshUnit unit;
        float factor;
    } units[] = {{MeshUnit::Millimetres, 1.0f},
                 {MeshUnit::Centimetres, 10.0f},
                 {MeshUnit::Metres, 1000.0f},
                 {MeshUnit::Inches, 25.4f}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.factor);
        ImportOptions options = testmeshes::AtQuality(0);
        options.meshUnit = u.unit;
        for (const std::string& path : {stl, obj, step}) {
            SCOPED_TRACE(path);
            const ModelLoadResult result = LoadModelFile(path, options);
            ASSERT_EQ(result.outcome.error(), "");
            // The chosen unit must not reach a STEP file. With Inches the STL and OBJ measure 2 x
            // 25.4 = 50.8 in y, while the STEP box stays at 2.
            const float factor = path == step ? 1.0f : u.factor;
            const MeshData& mesh = result.meshes[0];
            // The tolerance grows with the factor because float rounding grows with the size of
            // the numbers: in metres the y size is 2000, give or take 0.1.
            EXPECT_NEAR(mesh.boundsMax[1] - mesh.boundsMin[1], 2.0f * factor, 1e-4f * factor);
            EXPECT_NEAR(mesh.boundsMax[2] - mesh.boundsMin[2], 3.0f * factor, 1e-4f * factor);
            float largest = 0.0f;
            // Starting from zero is enough because the models begin at the origin and extend in
            // the positive directions. The largest coordinate is then the z extent, for example 3
            // x 25.4 = 76.2 in inches.
            for (float c : mesh.positions) largest = std::max(largest, c);
            EXPECT_NEAR(largest, 3.0f * factor, 1e-3f * factor);  // the positions, not only the bounds
            EXPECT_TRUE(result.isClosed);
        }
    }
}

// A cancel during the reading, the kernel's transfer and meshing, or the sewing ends the load with
// the cancel message and nothing else; an uncancelled load reports rising fractions with texts.
TEST(ModelBuild, CancelDuringEachStepStopsTheLoad) {
    REQUIRE_MODEL(step, "screw.step");
    REQUIRE_MODEL(mesh, "angle_block.STL");
    for (const std::string& path : {step, mesh}) {
        // These are the opening words of the loader's progress texts and must match them, since a
        // word that never turns up is passed over below. Both files run through the full list,
        // though some steps belong to one format only.
        for (const char* stopAt : {"Reading", "Transferring", "Meshing", "Parsing", "Building"}) {
            SCOPED_TRACE(path + " at " + stopAt);
            Progress progress;
            bool reached = false;
            progress.SetObserver([&](double, const std::string& text) {
                // rfind with position 0 can match only at the start of the text, so this is a
                // "starts with" test.
                if (text.rfind(stopAt, 0) == 0) {
                    reached = true;
                    // Cancelling from inside the loader's own report places the cancel in the
                    // middle of the load, after the named step has been announced.
                    progress.Cancel();
                }
            });
            const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0), &progress);
            if (!reached) continue;  // a step of the other format
            EXPECT_EQ(result.outcome.error(), "Import cancelled.");
            EXPECT_TRUE(result.meshes.empty());
            EXPECT_FALSE(result.hasShape);
        }
    }
    // A cancelled Progress makes a load fail, so the uncancelled run needs a fresh one.
    Progress progress;
    std::vector<double> fractions;
    progress.SetObserver([&](double fraction, const std::string& text) {
        EXPECT_FALSE(text.empty());
        fractions.push_back(fraction);
    });
    ASSERT_EQ(LoadModelFile(step, ImportOptions{}, &progress).outcome.error(), "");
    ASSERT_GT(fractions.size(), 3u);
    // is_sorted accepts equal neighbours: a fraction may be reported twice but must not fall back.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
}
