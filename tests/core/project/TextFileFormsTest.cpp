// Every text reader reads a file the same whatever editor saved it: with or without a UTF-8
// byte-order mark, and with LF, CR LF or CR-only line ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "records/ImportOptions.h"
#include "import/ImportSettings.h"
#include "import/ObjReader.h"
#include "import/StepReader.h"
#include "import/StlReader.h"
#include "project/ProjectFile.h"
#include "settings/Settings.h"
#include "settings/TextFileRead.h"

namespace {

// The forms one LF text is saved in.
struct Form {
    const char* name;
    // Takes the text with LF line ends and gives the bytes to write to the file.
    std::function<std::string(const std::string&)> make;
};

// Puts `with` in place of each LF and leaves other characters alone. The text must have plain LF
// ends, since a CR LF in it would turn into CR CR LF.
std::string Replace(std::string text, const std::string& with) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += with;
        else
            out += c;
    }
    return out;
}

const std::string kBom = "\xEF\xBB\xBF";

// The three kinds of line end, each with and without the mark. The replacement comes before the
// mark is put in front.
std::vector<Form> Forms() {
    return {
        {"LF", [](const std::string& t) { return t; }},
        {"BOM and LF", [](const std::string& t) { return kBom + t; }},
        {"CR LF", [](const std::string& t) { return Replace(t, "\r\n"); }},
        {"CR only", [](const std::string& t) { return Replace(t, "\r"); }},
        {"BOM and CR only", [](const std::string& t) { return kBom + Replace(t, "\r"); }},
        {"BOM and CR LF", [](const std::string& t) { return kBom + Replace(t, "\r\n"); }},
    };
}

std::string ReadFile(const std::string& path) { return testsupport::ReadTextFile(path); }

// What each reader made of one file, as text to compare between the forms.
struct Reader {
    const char* name;
    std::string fileName;
    std::string text;  // LF form
    // Puts the result into one string, errors included, so a form that fails to read differs from
    // the expected text just as a wrong value does.
    std::function<std::string(const std::string& path)> read;
};

}  // namespace

TEST(TextFileForms, EveryReaderReadsEveryFormAlike) {
    testsupport::TempDir dir;
    // The fixture and project texts below name these two files, so they are put in the same
    // folder.
    testsupport::WriteTextFile(dir.File("a.stl"), testsupport::CubeStlText(0, 0, 0, 10));
    testsupport::WriteTextFile(dir.File("b.stl"), testsupport::CubeStlText(0, -10, 0, 10));
    const std::string step = ReadFile(std::string(TESSAVY_SOURCE_DIR) + "/fuzz/corpus/step/box.step");
    // If the sample were missing, the STEP row would compare nothing but empty files, so the test
    // stops here.
    ASSERT_FALSE(step.empty());
    ImportOptions options;
    options.quality = MeshImportQuality::Off;

    const std::vector<Reader> readers = {
        {"settings", "tessavy.cfg", "# comment\nmeshUnit=in\nlastFixture=/f/x.fixture\nmeshImportQuality=1\n",
         [](const std::string& path) {
             std::string out;
             // The brackets show where each key and value begins and ends, so a mark or CR left on
             // either one changes the text compared.
             for (const auto& [key, value] : LoadSettingsFrom(path)) out += "<" + key + ">=<" + value + ">";
             return out;
         }},
        {"fixture", "block.fixture",
         "[fixture]\nmodelA = a.stl\nmodelB = b.stl\n\n[injection_point.0]\nlabel = Top\nx = 1\ny = 40\nz = "
         "12.5\n\n[half_b_transform]\nposition_y = -60\nrotation_x = 180\n",
         [](const std::string& path) {
             FixtureDefinition f;
             // A failed read returns early with a "failed: " prefix, which the check on the plain
             // form looks for. Without that check, a file that failed alike in every form would
             // pass.
             if (const Status read = ReadFixtureFile(path, f); !read.ok()) return "failed: " + read.error();
             std::string out = f.modelA + "|" + f.modelB + "|" + std::to_string(f.injectionPoints.size());
             for (const InjectionPoint& p : f.injectionPoints)
                 out += "|" + p.label + " " + std::to_string(p.y) + " " + std::to_string(p.type);
             return out + "|" + std::to_string(f.halfBTransform.position_y) + " " +
                    std::to_string(f.halfBTransform.rotation_x);
         }},
        {"project", "p.tvp",
         "[project]\nversion = 2\nfixture = block.fixture\n\n[object.0]\npath = a.stl\nposX = 4\nunit = "
         "in\n\n[gate.0]\nposX = 3\nparentIndex = 0\n\n[mould]\nmaterial = ABS\n",
         [](const std::string& path) {
             ProjectData p;
             if (const Status read = ReadProjectFile(path, p); !read.ok()) return "failed: " + read.error();
             std::string out = p.fixture + "|" + std::to_string(p.version) + "|" + std::to_string(p.objects.size());
             for (const ObjectPlacement& o : p.objects)
                 out += "|" + o.path + " " + std::to_string(o.placement.posX) + " " + (o.unit ? "unit" : "no unit");
             for (const Gate& g : p.gates) out += "|gate " + std::to_string(g.posX) + " " + std::to_string(g.parentIndex);
             return out + "|" + p.mould.material;
         }},
        {"text STL", "cube.stl", testsupport::CubeStlText(0, 0, 0, 10),
         [](const std::string& path) {
             MeshData mesh;
             // The error text goes in front of the counts and is empty on success. Lines that were
             // lost or run together would change the number of positions or indices.
             const std::string error = ParseStlFile(path, mesh).error();
             return error + std::to_string(mesh.positions.size()) + " " + std::to_string(mesh.indices.size());
         }},
        {"OBJ", "quad.obj", "# quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\nf 1 3 2\n",
         [](const std::string& path) {
             MeshData mesh;
             const std::string error = ParseObjFile(path, mesh).error();
             return error + std::to_string(mesh.positions.size()) + " " + std::to_string(mesh.indices.size());
         }},
        {"STEP", "box.step", step,
         [&options](const std::string& path) {
             const ModelLoadResult result = ReadStepFile(path, options);
             if (!result.outcome.ok()) return result.outcome.error();
             // at(0) throws if the reader reports success without a mesh, where plain indexing
             // would be undefined.
             return std::to_string(result.meshes.at(0).indices.size()) + (result.isClosed ? " closed" : " open");
         }},
    };

    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        const std::string path = dir.File(reader.fileName);
        testsupport::WriteTextFile(path, reader.text);
        // The result of the LF text is the reference for all the forms. They are written to the
        // same path in turn, so that paths appearing in a result are equal as well.
        const std::string expected = reader.read(path);
        // The plain form itself reads as a complete file.
        EXPECT_EQ(expected.find("failed"), std::string::npos) << expected;
        // A colon is taken as the sign of an error text such as "Could not open file: ...". The
        // values in the table must therefore not contain one.
        EXPECT_EQ(expected.find(':'), std::string::npos) << expected;
        for (const Form& form : Forms()) {
            SCOPED_TRACE(form.name);
            testsupport::WriteTextFile(path, form.make(reader.text));
            EXPECT_EQ(reader.read(path), expected);
        }
    }
}

TEST(TextFileForms, LinesSplitAtEveryKindOfLineEnd) {
    // The kind of line end is settled for the whole text: if it holds an LF, lines end there and
    // CRs just before it are dropped; if not, each CR ends a line. So "a\rb" gives two lines, but
    // "a\rb\nc" keeps its CR. A line end at the very end adds no empty line.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},      // two lone CRs end two lines
        {"a\n\r\nb", {"a", "", "b"}},    // LF, then a CR LF pair
        {"a\r\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "b"}},        // stray CRs before a CR LF end
        {"a\rb\nc", {"a\rb", "c"}},      // with LF ends, a CR inside a line is text
        {"\xEF\xBB\xBF" "a\rb", {"a", "b"}},
        {"\xEF\xBB\xBF", {}},
        {"x\xEF\xBB\xBF", {"x\xEF\xBB\xBF"}},  // a mark anywhere but the start is text
    };
    for (const auto& c : cases) {
        // PrintToString writes control characters as escapes, so a failing case can be told from
        // the others in the output.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        std::vector<std::string> lines;
        // Each line is copied into a string, since a view does not own its characters.
        ForEachTextLine(c.text, [&](std::string_view line) { lines.emplace_back(line); });
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(TextFileForms, ByteOrderMarkDoesNotHideTheFirstSetting) {
    // The mark once became part of the first key, so the unit fell back to millimetres.
    testsupport::ScopedSettingsFolder folder;
    // Mark and CR-only end together in a file of one line: either one left in place would spoil
    // the key or the value.
    testsupport::WriteTextFile(SettingsFilePath(), kBom + "meshUnit=in\r");
    EXPECT_EQ(GetMeshUnit(), MeshUnit::Inches);
}

TEST(TextFileForms, AKeyThatBeginsWithAByteOrderMarkSurvivesARewrite) {
    testsupport::TempDir dir;
    const std::string path = dir.File("tessavy.cfg");
    // The two keys differ only by the mark. If the first were written at the start of the file as
    // it is, reading would take its mark for the file's own and leave "\xF0key", which is the
    // second key.
    const SettingsMap settings = {{kBom + "\xF0key", "1"}, {"\xF0key", "2"}};
    ASSERT_EQ(SaveSettingsTo(path, settings).error(), "");
    EXPECT_EQ(LoadSettingsFrom(path), settings);
}

TEST(TextFileForms, BoundedReadGivesTheBytesAsTheyAreOrSaysWhichFileItCouldNotOpen) {
    testsupport::TempDir dir;
    // 16 bytes in all: 3 for the mark, 7 for the first line with CR LF and 6 for the second with
    // CR. A limit of 16 lets the file through, and 15 does not.
    const std::string bytes = kBom + "a = 1\r\nb = 2\r";
    const std::string file = dir.File("exact.txt");
    testsupport::WriteTextFile(file, bytes);
    const struct {
        const char* name;
        std::string path;
        std::uintmax_t maxBytes;
        bool read;
    } cases[] = {
        {"a regular file at exactly the limit", file, bytes.size(), true},
        {"one byte over the limit", file, bytes.size() - 1, false},
        {"a folder", dir.Path().string(), kMaxTextFileBytes, false},
        {"no such file", dir.File("absent.txt"), kMaxTextFileBytes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::string> read = ReadTextFileBounded(c.path, c.maxBytes);
        // Fatal, because the value or error looked at next only makes sense if the read ended as
        // the case expects.
        ASSERT_EQ(read.ok(), c.read) << read.error();
        if (c.read) {
            EXPECT_EQ(read.value(), bytes);  // the mark and the CRs are the line readers' business
        } else {
            // The message is the same for a file over the limit, a folder and a missing file, so
            // callers cannot tell these apart by the text.
            EXPECT_EQ(read.error(), "Could not open file: " + c.path);
        }
    }
}
