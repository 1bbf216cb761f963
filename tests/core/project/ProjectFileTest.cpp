/*
 * Checks the project file in both directions: the exact text the writer produces, a full project
 * written and read back, the reader's answers to odd input, and the errors of both. Parse hands
 * text straight to the parser without touching a file, while FullProject builds the record that
 * travels through a real file in a temporary folder. Comparisons are exact, so the sample numbers
 * have to survive being printed with six significant digits.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "project/ProjectFile.h"

namespace fs = std::filesystem;

namespace {

// The base folder does not exist, so a relative path in the text cannot be found below it and
// comes back as it was written.
ProjectData Parse(const std::string& text) { return ParseProjectText(text, "/nonexistent-base"); }

// The values are kept off the defaults, for example ventWidth 2.5 against 2 and sprueLength 30
// against 20, so a key lost in writing or reading shows up as a default. Anyone adding a field
// should choose its value in the same way.
ProjectData FullProject(const std::string& folder) {
    ProjectData p;
    p.fixture = folder + "/fixtures/block.fixture";
    ObjectPlacement a;
    a.path = folder + "/parts/gear.stl";
    a.placement.posX = 1.5f;
    a.placement.posY = -2.25f;
    // Six digits are the most the writer prints, so this number still comes back unchanged; a
    // seventh would be rounded away.
    a.placement.posZ = 123456.0f;
    a.placement.yaw = 90;
    a.placement.pitch = 180;
    a.placement.roll = -45;
    // 0.1 has no exact binary form, but its printed text reads back as the same float.
    a.placement.scale = 0.1f;
    a.placement.mirrorX = true;
    p.objects.push_back(a);
    ObjectPlacement b;
    b.path = folder + "/parts/cap.step";
    // The first object is mirrored in X only and this one in Z only, so swapped keys would be
    // noticed.
    b.placement.mirrorZ = true;
    p.objects.push_back(b);
    MouldParameters& m = p.parameters;
    m.ventWidth = 2.5f;
    m.ventLength = 6;
    m.ventOverrunStart = 0.25f;
    m.ventOverrunEnd = 0.75f;
    m.sprueDiameter = 6;
    m.sprueDraftAngle = 2;
    m.sprueColdSlugDepth = 4;
    m.sprueLength = 30;
    m.runnerDiameter = 4;
    m.runnerColdPlugDist = 3;
    m.gateDiameter = 2;
    m.gateDraftAngle = 3;
    m.gateOverrun = 9;  // not saved
    m.subRunnerDiameter = 4.5f;
    m.ejectorDiameter = 2;
    m.ejectorLength = 30;
    Sprue& s = p.sprue;
    s.hasSprue = true;
    s.worldPosX = 1;
    s.worldPosY = 40;
    s.pathStartY = 40;
    s.pathEndY = 0.5f;
    s.partingPosZ = -3;
    s.hasPartingPoint = true;
    s.isDirectInjection = true;
    s.radius = 3;
    s.draftAngleDeg = 2;
    // The reader's fallback is 5, so the zero must be written out and must not be taken for a
    // missing value.
    s.coldSlugDepth = 0;
    s.ipLabel = "Top centre";
    // This has to agree with the ipY of 40 below: the reader derives the type from the height, and
    // Radial here would come back as Axial.
    s.ipType = InjectionType::Axial;
    s.ipY = 40;
    p.runnerPoints = {{30, 0, 0}, {-30, 0, 5}};
    Gate g;
    g.posX = 10;
    g.normalX = 1;
    // The normals set components to 0 where an empty section reads 1, namely normalY and
    // localNormalZ, so these zeros have to reach the file as well.
    g.normalY = 0;
    g.parentIndex = 1;
    g.localPosZ = 2;
    g.localNormalY = 1;
    g.localNormalZ = 0;
    p.gates.push_back(g);
    Vent v;
    v.posY = 3;
    v.parentIndex = 0;
    p.vents.push_back(v);
    p.ejectors = {{1, 2, 3}};
    return p;
}

// Compares the fields that gates and vents share, with plain equality and no tolerance. A new
// stored field of an attachment needs its line here, or the round trip does not cover it.
void ExpectAttachmentEq(const SurfaceAttachment& a, const SurfaceAttachment& b) {
    EXPECT_EQ(a.posX, b.posX);
    EXPECT_EQ(a.posY, b.posY);
    EXPECT_EQ(a.posZ, b.posZ);
    EXPECT_EQ(a.normalX, b.normalX);
    EXPECT_EQ(a.normalY, b.normalY);
    EXPECT_EQ(a.normalZ, b.normalZ);
    EXPECT_EQ(a.parentIndex, b.parentIndex);
    EXPECT_EQ(a.localPosX, b.localPosX);
    EXPECT_EQ(a.localPosY, b.localPosY);
    EXPECT_EQ(a.localPosZ, b.localPosZ);
    EXPECT_EQ(a.localNormalX, b.localNormalX);
    EXPECT_EQ(a.localNormalY, b.localNormalY);
    EXPECT_EQ(a.localNormalZ, b.localNormalZ);
}

}  // namespace

// Pins the text byte for byte, including the uneven padding before the equals signs. What is left
// out counts too: with no fixture, sprue, features or keys there are no lines for them, and
// gateOverrun is not written at all.
TEST(ProjectFile, WriterProducesTheExactLinesInOrder) {
    ProjectData p;
    p.objects.push_back({});
    p.objects[0].path = "/models/part.stl";
    // Seven digits show the rounding: 1234567 is written as 1.23457e+06, which would read back as
    // 1234570.
    p.parameters.sprueDiameter = 1234567.0f;
    const std::string text = ProjectText(p, "/models");
    const std::string expected =
        "[project]\nversion = 2\n"
        "\n[parameters]\n"
        "ventWidth        = 2\nventLength       = 5\nventOverrunStart = 0.5\nventOverrunEnd   = 0.5\n"
        "sprueDiameter    = 1.23457e+06\nsprueDraftAngle  = 1\nsprueColdSlugDepth = 5\nsprueLength      = 20\n"
        "runnerDiameter   = 5\nrunnerColdPlugDist = 5\ngateDiameter     = 3\ngateDraftAngle   = 1\n"
        "subRunnerDiameter = 5\nejectorDiameter   = 3\nejectorLength     = 25\n"
        "\n[mould]\nmaterial = Custom\nshrinkage = 0\ncavityPressure = 40\ndensity = 1\n"
        "\n[object.0]\npath  = part.stl\nposX  = 0\nposY  = 0\nposZ  = 0\nyaw   = 0\npitch = 0\nroll  = 0\n"
        "scale = 1\nmirrorX = false\nmirrorZ = false\n";
    EXPECT_EQ(text, expected);
}

TEST(ProjectFile, WriteThenReadReproducesEveryField) {
    testsupport::TempDir dir;
    // The reader returns resolved paths, so the expected ones must start from the resolved folder
    // or they would differ wherever the temporary folder is reached through a link.
    const std::string folder = fs::canonical(dir.Path()).string();
    fs::create_directories(folder + "/parts");
    fs::create_directories(folder + "/fixtures");
    // The files have to exist for their relative paths to be resolved, but their content does not
    // matter, as reading a project opens no model.
    for (const char* f : {"/parts/gear.stl", "/parts/cap.step", "/fixtures/block.fixture"})
        testsupport::WriteTextFile(folder + f, "x");
    const ProjectData written = FullProject(folder);
    ASSERT_EQ(WriteProjectFile(folder + "/mould.tvp", written).error(), "");
    // A path below the project's folder is stored relative to it, which the move further down
    // relies on.
    EXPECT_NE(testsupport::ReadTextFile(folder + "/mould.tvp").find("path  = parts/gear.stl"), std::string::npos);

    ProjectData read;
    ASSERT_EQ(ReadProjectFile(folder + "/mould.tvp", read).error(), "");
    EXPECT_EQ(read.fixture, written.fixture);
    ASSERT_EQ(read.objects.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const ObjectPlacement &a = written.objects[i], &b = read.objects[i];
        EXPECT_EQ(b.path, a.path);
        EXPECT_EQ(b.placement.posX, a.placement.posX);
        EXPECT_EQ(b.placement.posY, a.placement.posY);
        EXPECT_EQ(b.placement.posZ, a.placement.posZ);
        EXPECT_EQ(b.placement.yaw, a.placement.yaw);
        EXPECT_EQ(b.placement.pitch, a.placement.pitch);
        EXPECT_EQ(b.placement.roll, a.placement.roll);
        EXPECT_EQ(b.placement.scale, a.placement.scale);
        EXPECT_EQ(b.placement.mirrorX, a.placement.mirrorX);
        EXPECT_EQ(b.placement.mirrorZ, a.placement.mirrorZ);
    }
    // Walking the table brings a new parameter into the check by itself. gateOverrun is set to 9
    // in the sample but is not stored, so it must read as 0.
    for (const ParamInfo& info : ParamTable()) {
        const float expected = info.param == Param::GateOverrun ? 0.0f : ParameterValue(written.parameters, info.param);
        EXPECT_EQ(ParameterValue(read.parameters, info.param), expected) << info.key;
    }
    const Sprue &ws = written.sprue, &rs = read.sprue;
    EXPECT_TRUE(rs.hasSprue);
    EXPECT_EQ(rs.worldPosY, ws.worldPosY);
    EXPECT_EQ(rs.pathEndY, ws.pathEndY);
    EXPECT_EQ(rs.partingPosZ, ws.partingPosZ);
    EXPECT_EQ(rs.hasPartingPoint, ws.hasPartingPoint);
    EXPECT_EQ(rs.isDirectInjection, ws.isDirectInjection);
    EXPECT_EQ(rs.radius, ws.radius);
    EXPECT_EQ(rs.draftAngleDeg, ws.draftAngleDeg);
    EXPECT_EQ(rs.coldSlugDepth, ws.coldSlugDepth);
    EXPECT_EQ(rs.ipLabel, ws.ipLabel);
    EXPECT_EQ(rs.ipType, ws.ipType);
    EXPECT_EQ(rs.ipY, ws.ipY);
    ASSERT_EQ(read.runnerPoints.size(), 2u);
    EXPECT_EQ(read.runnerPoints[1].pointZ, 5);
    ASSERT_EQ(read.gates.size(), 1u);
    ExpectAttachmentEq(read.gates[0], written.gates[0]);
    ASSERT_EQ(read.vents.size(), 1u);
    ExpectAttachmentEq(read.vents[0], written.vents[0]);
    ASSERT_EQ(read.ejectors.size(), 1u);
    EXPECT_EQ(read.ejectors[0].posZ, 3);

    // Moved together with its files, the project still finds them.
    const std::string moved = folder + "-moved";
    // The absolute paths of the first reading are no longer valid after this, so only paths taken
    // relative to the project file can be found.
    fs::rename(folder, moved);
    ProjectData again;
    ASSERT_EQ(ReadProjectFile(moved + "/mould.tvp", again).error(), "");
    EXPECT_EQ(again.objects[0].path, moved + "/parts/gear.stl");
    EXPECT_EQ(again.fixture, moved + "/fixtures/block.fixture");
    // The temporary folder is still known under its old name, so it gets that name back.
    fs::rename(moved, folder);
}

TEST(ProjectFile, ReaderEdgeCases) {
    {
        // The header alone is enough to make a sprue, and each field without a key takes its
        // default.
        const ProjectData p = Parse("[sprue]\n");
        EXPECT_TRUE(p.sprue.hasSprue);
        EXPECT_EQ(p.sprue.pathEndX, 0);
        EXPECT_EQ(p.sprue.radius, 2.5f);
        EXPECT_EQ(p.sprue.draftAngleDeg, 1.0f);
        EXPECT_EQ(p.sprue.coldSlugDepth, 5.0f);
        EXPECT_EQ(p.sprue.ipType, InjectionType::Radial);
    }
    struct BoolCase {
        const char* value;
        bool expected;
    };
    // Only "true", "yes" and "1" count as true, in lower case; other words are false and raise no
    // error. The first entry names the type that the bare braces after it take on.
    for (const BoolCase& c : {BoolCase{"TRUE", false}, {"yes", true}, {"1", true}, {"true", true}, {"on", false}}) {
        const ProjectData p = Parse(std::string("[sprue]\nhasPartingPoint = ") + c.value + "\n");
        EXPECT_EQ(p.sprue.hasPartingPoint, c.expected) << c.value;
    }
    // The injection type follows the point's height whatever the file says.
    EXPECT_EQ(Parse("[sprue]\nipType = axial\nipY = 0\n").sprue.ipType, InjectionType::Radial);
    EXPECT_EQ(Parse("[sprue]\nipType = radial\nipY = 12\n").sprue.ipType, InjectionType::Axial);
    // The word nan is no number: ipY keeps its 0.
    EXPECT_EQ(Parse("[sprue]\nipY = nan\n").sprue.ipType, InjectionType::Radial);

    // Sections append in file order, whatever their number; an empty section is a default record.
    {
        const ProjectData p = Parse("[gate.7]\nposX = 7\n[gate.2]\nposX = 2\n\n[vent.0]\n");
        ASSERT_EQ(p.gates.size(), 2u);
        EXPECT_EQ(p.gates[0].posX, 7);
        EXPECT_EQ(p.gates[1].posX, 2);
        ASSERT_EQ(p.vents.size(), 1u);
        EXPECT_EQ(p.vents[0].posX, 0);
        EXPECT_EQ(p.vents[0].normalY, 1);
        EXPECT_EQ(p.vents[0].parentIndex, -1);
        EXPECT_EQ(p.vents[0].localNormalZ, 1);
    }
    struct ValueCase {
        const char* text;
        float posX, scale;
    };
    // A number is read as far as it goes, so "12abc" gives 12 and "2x" gives 2, while "abc" and an
    // empty value take the fallback. A number out of range falls back as well: 1e999 gives 0 for
    // posX, and 1e-999 gives 1 for scale, not a scale of zero. Blanks, tabs and the carriage
    // return around key and value are dropped.
    for (const ValueCase& c : {ValueCase{"posX = 12abc\nscale = abc", 12, 1},
                               {"posX = abc\nscale = 2x", 0, 2},
                               {"posX = 1e999\nscale = 1e-999", 0, 1},
                               {"  posX\t=  -3.5  \r\nscale=", -3.5f, 1}}) {
        const ProjectData p = Parse(std::string("[object.0]\n") + c.text + "\n");
        ASSERT_EQ(p.objects.size(), 1u) << c.text;
        EXPECT_EQ(p.objects[0].placement.posX, c.posX) << c.text;
        EXPECT_EQ(p.objects[0].placement.scale, c.scale) << c.text;
    }
    // "[sprue" without its bracket names the section "spru": its keys are ignored.
    {
        const ProjectData p = Parse("[sprue\nradius = 9\n");
        EXPECT_FALSE(p.sprue.hasSprue);
        EXPECT_EQ(p.sprue.radius, 2.5f);
    }
    // Parameters fall back to the value the record holds; a repeated key wins; unknown keys,
    // comments, keys outside sections and lines without '=' are ignored.
    {
        // runnerDiameter is 9 outside any section, which is ignored, then 7, then "x", which keeps
        // the 7. sprueLength goes from 11 to 12, and the 1 under [unknown] does not count.
        // gateOverrun is no key of the file, so its 4 is passed over.
        const ProjectData p = Parse(
            "runnerDiameter = 9\n# comment\n[parameters]\nrunnerDiameter = 7\nrunnerDiameter = x\n"
            "gateOverrun = 4\nnonsense\nsprueLength = 11\nsprueLength = 12\n[unknown]\nsprueLength = 1\n"
            "[project]\nversion = x\n");
        EXPECT_EQ(p.parameters.runnerDiameter, 7);
        EXPECT_EQ(p.parameters.gateOverrun, 0);
        EXPECT_EQ(p.parameters.sprueLength, 12);
        // The fallback for the version is 1, although the writer puts 2.
        EXPECT_EQ(p.version, 1);
    }
    // Integers outside the 32-bit range fall back; a missing path is kept as written.
    {
        const ProjectData p = Parse("[gate.0]\nparentIndex = 99999999999\n[project]\nfixture = gone/x.fixture\n");
        // The largest 32-bit value is 2147483647, so this number does not fit. The result is the
        // -1 of an empty section, not a wrapped number that could point at some other record.
        EXPECT_EQ(p.gates[0].parentIndex, -1);
        EXPECT_EQ(p.fixture, "gone/x.fixture");
    }
}

// A failed read names the path. A failed write also gives the system's reason, and whatever stood
// at the target before must still be there afterwards.
TEST(ProjectFile, FailuresNameThePathAndKeepTheEarlierFile) {
    testsupport::TempDir dir;
    ProjectData data;
    EXPECT_EQ(ReadProjectFile(dir.File("missing.tvp"), data).error(),
              "Could not open file: " + dir.File("missing.tvp"));
    EXPECT_FALSE(ReadProjectFile(dir.Path().string(), data).ok()) << "a folder is no project";

    // The words in brackets are the system's own text for a missing folder.
    EXPECT_EQ(WriteProjectFile(dir.File("no/such/folder/p.tvp"), data).error(),
              "Could not write file: " + dir.File("no/such/folder/p.tvp") +
                  " (No such file or directory). No file was written.");

    // A target that cannot be replaced (here a non-empty folder of that name) fails and leaves
    // it as it was, and no temporary file stays behind.
    const std::string earlier = dir.File("earlier.tvp");
    fs::create_directories(earlier);
    // The file inside shows afterwards whether the folder was touched.
    testsupport::WriteTextFile(earlier + "/keep", "k");
    EXPECT_FALSE(WriteProjectFile(earlier, data).ok());
    EXPECT_TRUE(fs::exists(earlier + "/keep"));
    // The target lies directly in this folder, so a temporary file left beside it would turn up
    // here without searching deeper.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}
