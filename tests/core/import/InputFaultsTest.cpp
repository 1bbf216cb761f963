// Small inputs that used to give wrong geometry without a word, or hang the reader.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <STEPControl_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>

#include <sys/stat.h>

#include <functional>

#include "TestMeshes.h"
#include "TestSupport.h"
#include "import/ModelLoader.h"

namespace {

// Two faces of a box in a compound: loose faces, no volume.
void WriteOpenFacesStep(const std::string& path) {
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
    TopoDS_Compound faces;
    BRep_Builder builder;
    builder.MakeCompound(faces);
    int n = 0;
    // The counter stops the walk after two of the box's six faces. Each is a rectangle with four
    // corners, and the load is expected to give eight vertices for the pair.
    for (TopExp_Explorer e(box, TopAbs_FACE); e.More() && n < 2; e.Next(), ++n) builder.Add(faces, e.Current());
    STEPControl_Writer writer;
    writer.Transfer(faces, STEPControl_AsIs);
    writer.Write(path.c_str());
}

}  // namespace

TEST(InputFaults, EachIsReadRightOrRefused) {
    testsupport::TempDir dir;
    // Two facets 42,949.67 mm apart in x: 32-bit weld keys would make them one.
    testmeshes::Mesh far;
    // The second facet repeats the first one's y and z, so x alone tells them apart; if they were
    // welded, three vertices would remain instead of the six expected. The x value is a whole
    // multiple of 1/256, so a float holds it exactly.
    far.positions = {0, 0, 0, 0, 1, 0, 0, 0, 1, 42949.671875f, 0, 0, 42949.671875f, 1, 0, 42949.671875f, 0, 1};
    far.indices = {0, 1, 2, 3, 4, 5};

    const struct {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> write;
        // Empty means the file must load; otherwise this is the exact refusal text, and the two
        // fields below are not checked.
        std::string error;
        std::size_t vertices;  // when it loads
        bool closed;
    } cases[] = {
        {"weld keys do not alias", "far.stl",
         [&](const std::string& p) { testmeshes::WriteBytes(p, testmeshes::BinaryStl(far)); }, "", 6, false},
        {"byte-order mark before the first vertex", "bom.obj",
         [](const std::string& p) {
             // The hex escape ends at the v, which is not a hex digit. Were the mark to spoil that
             // first line, only two vertices would be left and the face 1 2 3 would point past
             // them.
             testsupport::WriteTextFile(p, "\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
         },
         "", 3, false},
        {"compound of open faces", "faces.step", WriteOpenFacesStep, "", 8, false},
        {"pipe as STL", "pipe.stl", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "STL: cannot open file.", 0, false},
        {"pipe as OBJ", "pipe.obj", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "OBJ: cannot open file.", 0, false},
        {"pipe as STEP", "pipe.step", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "STEP read failed (ReadFile).", 0, false},
        {"folder as STEP", "folder.stp", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); },
         "STEP read failed (ReadFile).", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.file);
        c.write(path);
        // Nothing opens the pipes for writing, so a blocking open for reading would wait here
        // forever.
        const ModelLoadResult result = LoadModelFile(path, testmeshes::AtQuality(0));
        EXPECT_EQ(result.outcome.error(), c.error);
        if (!c.error.empty()) {
            EXPECT_TRUE(result.meshes.empty());
            continue;
        }
        // Guards the index below; a failure here ends the whole test, later cases included.
        ASSERT_EQ(result.meshes.size(), 1u);
        EXPECT_EQ(result.meshes[0].positions.size() / 3, c.vertices);
        EXPECT_EQ(result.isClosed, c.closed);
    }
}
