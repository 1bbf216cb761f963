// The bytes of every project, fixture and settings file the program writes are fixed: each
// stored file we have (the fuzz corpus, the bundled fixture, the projects the corpus test builds)
// read and written again, and a few documents that set every key, must give exactly the bytes in
// tests/data/files. A reader or writer that drops, reorders, re-pads or re-formats a single key
// fails here. Every file written there must also read back and write to the same bytes again.
//
// The golden files were written by the writers themselves; after an intended change of format,
// run the test with TESSAVY_WRITE_FILE_GOLDENS=1 to write them again, and review the difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "TestSupport.h"
#include "fixture/FixtureFile.h"
#include "project/ProjectFile.h"
#include "settings/Settings.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGoldenDir = fs::path(TESSAVY_SOURCE_DIR) / "tests" / "data" / "files";
const fs::path kFuzzCorpus = fs::path(TESSAVY_SOURCE_DIR) / "fuzz" / "corpus";

bool WritingGoldens() {
    const char* flag = std::getenv("TESSAVY_WRITE_FILE_GOLDENS");
    return flag && std::string(flag) == "1";
}

// Runs with a fresh temporary folder as the working folder: the files are written there, and a
// relative path that names no file resolves against the same folder the writer makes paths
// relative to, so the bytes do not depend on where the build runs.
class InTempFolder {
public:
    InTempFolder() : previous(fs::current_path()) { fs::current_path(dir.Path()); }
    ~InTempFolder() { fs::current_path(previous); }
    std::string File(const std::string& name) const { return dir.File(name); }
    const fs::path& Path() const { return dir.Path(); }

private:
    testsupport::TempDir dir;
    fs::path previous;
};

enum class Kind { Project, Fixture, Settings };

Kind KindOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".tvp" ? Kind::Project : ext == ".fixture" ? Kind::Fixture : Kind::Settings;
}

// Reads `input` with the reader of its kind and writes what was read to `output` with the writer.
void Rewrite(const std::string& input, const std::string& output) {
    switch (KindOf(input)) {
        case Kind::Project: {
            ProjectData data;
            ReadProjectFile(input, data);
            ASSERT_EQ(WriteProjectFile(output, data).error(), "");
            break;
        }
        case Kind::Fixture: {
            // A file without both models fails to read but is still filled as far as it goes.
            FixtureDefinition fixture;
            ReadFixtureFile(input, fixture);
            ASSERT_EQ(WriteFixtureFile(output, fixture).error(), "");
            break;
        }
        case Kind::Settings:
            ASSERT_EQ(SaveSettingsTo(output, LoadSettingsFrom(input)).error(), "");
            break;
    }
}

// ---------- the synthetic documents ----------

ProjectData EveryKeyProject(const fs::path& folder) {
    ProjectData p;
    p.fixture = (folder / "fixtures" / "Block 1.fixture").string();
    ObjectPlacement gear;
    gear.path = (folder / "parts" / "gear.stl").string();
    gear.placement = {12.5f, -0.0f, -4.0f, 90.0f, 0.1f, -33.3333f, 1.23457e+06f, true, false};
    gear.unit = MeshUnit::Inches;
    gear.quality = MeshImportQuality::Draft;
    ObjectPlacement bracket;
    bracket.path = (folder / ".." / "shared parts" / "bracket.step").string();
    bracket.placement = {0.0f, 1e-07f, 3.14159274f, 0.0f, -90.0f, 180.0f, 0.25f, false, true};
    ObjectPlacement centimetres;
    centimetres.path = (folder / "parts" / "cup.obj").string();
    centimetres.unit = MeshUnit::Centimetres;
    centimetres.quality = MeshImportQuality::High;
    p.objects = {gear, bracket, centimetres};

    MouldParameters& m = p.parameters;
    m = {6.5f, 2.75f, 0.625f, 0.375f, 7.0f, 1.5f, 4.25f, 31.0f, 6.125f, 3.5f, 2.25f, 0.5f, 0.75f, 4.5f, 2.5f, 40.0f};

    p.mould.material = "ABS";
    p.mould.shrinkage = 0.55f;
    p.mould.cavityPressure = 55.5f;
    p.mould.customDensity = 1.07f;

    Sprue& s = p.sprue;
    s.hasSprue = true;
    s.worldPosX = 1.5f, s.worldPosY = 40.0f, s.worldPosZ = -2.25f;
    s.pathStartX = 1.5f, s.pathStartY = 40.0f, s.pathStartZ = -2.25f;
    s.pathEndX = 1.5f, s.pathEndY = 0.125f, s.pathEndZ = -2.25f;
    s.partingPosX = 1.5f, s.partingPosY = 0.0f, s.partingPosZ = -2.25f;
    s.hasPartingPoint = true;
    s.isDirectInjection = false;
    s.radius = 3.0f, s.draftAngleDeg = 1.25f, s.coldSlugDepth = 6.0f;
    s.ipLabel = "Top gate";
    s.ipType = InjectionType::Axial;
    s.ipX = 1.5f, s.ipY = 40.0f, s.ipZ = -2.25f;

    p.runnerPoints = {{1.5f, 0.0f, -2.25f}, {20.0f, 0.0f, 18.75f}};

    SurfaceAttachment attached;
    attached.posX = 30.0f, attached.posY = 0.5f, attached.posZ = -7.0f;
    attached.normalX = -1.0f, attached.normalY = 0.0f, attached.normalZ = 0.0f;
    attached.parentIndex = 1;
    attached.localPosX = 10.0f, attached.localPosY = 0.5f, attached.localPosZ = -3.0f;
    attached.localNormalX = -0.707107f, attached.localNormalY = 0.0f, attached.localNormalZ = 0.707107f;
    SurfaceAttachment loose;
    loose.posX = -30.0f, loose.posZ = 12.0f;
    Gate gate;
    static_cast<SurfaceAttachment&>(gate) = attached;
    Gate looseGate;
    static_cast<SurfaceAttachment&>(looseGate) = loose;
    p.gates = {gate, looseGate};
    Vent vent;
    static_cast<SurfaceAttachment&>(vent) = loose;
    Vent attachedVent;
    static_cast<SurfaceAttachment&>(attachedVent) = attached;
    attachedVent.parentIndex = 0;
    p.vents = {vent, attachedVent};

    Ejector free;
    free.posX = 5.0f, free.posY = -20.0f, free.posZ = 5.0f;
    Ejector pushing;
    pushing.posX = -8.0f, pushing.posY = -40.0f, pushing.posZ = 2.5f;
    pushing.parentIndex = 2;
    pushing.localPosX = -1.0f, pushing.localPosY = 0.0f, pushing.localPosZ = 0.5f;
    p.ejectors = {free, pushing};
    return p;
}

FixtureDefinition EveryKeyFixture(const fs::path& folder) {
    FixtureDefinition f;
    f.modelA = (folder / "halves" / "a.step").string();
    f.modelB = (folder / "halves" / "b.step").string();
    f.halfATransform = {1.5, 2.25, -3.0, 90.0, 0.123456789, -45.0, 1.23456789};
    f.halfBTransform = {0.0, -60.0, 0.0, 180.0, 0.0, 0.0, 1.0};
    f.injectionPoints = {
        {"Top", 0.0f, 40.0f, 0.0f, 1}, {"", 60.0f, 0.0f, -12.5f, 0}, {"Side #2", 1e-07f, 3.0f, 7.25f, 1}};
    f.ventDefaults = {"Rectangle", 8.0f, 3.0f, 0.25f, 0.75f};
    f.sprueDefaults = {"Conical", 6.0f, 1.5f, 4.0f, 30.0f};
    f.runnerDefaults = {"Round", 5.5f, 2.0f};
    f.gateDefaults = {"Pin point", 1.25f, 0.5f};
    f.subRunnerDefaults = {"", 3.75f};
    f.ejectorDefaults = {"Pin", 4.0f, 55.0f};
    return f;
}

// Some records set and some not: a type without numbers, numbers without a type, one transform.
FixtureDefinition PartialFixture() {
    FixtureDefinition f;
    f.modelA = "a.step";
    f.modelB = "sub/b.step";
    f.halfBTransform.position_y = -40.0;
    f.sprueDefaults.type = "Cylinder";
    f.gateDefaults.diameter = 2.0f;
    f.ejectorDefaults.length = 1e+06f;
    return f;
}

struct Golden {
    std::string name;  // below tests/data/files
    // Writes the file in the working folder; returns its path.
    std::function<std::string()> write;
};

std::string WrittenProject(const std::string& name, const ProjectData& data) {
    EXPECT_EQ(WriteProjectFile(name, data).error(), "");
    return fs::absolute(name).string();
}

std::string WrittenFixture(const std::string& name, const FixtureDefinition& fixture) {
    EXPECT_EQ(WriteFixtureFile(name, fixture).error(), "");
    return fs::absolute(name).string();
}

std::vector<Golden> SyntheticGoldens() {
    return {
        {"synthetic/every_key.tvp",
         [] { return WrittenProject("every_key.tvp", EveryKeyProject(fs::current_path())); }},
        {"synthetic/defaults.tvp", [] { return WrittenProject("defaults.tvp", ProjectData{}); }},
        {"synthetic/every_key.fixture",
         [] { return WrittenFixture("every_key.fixture", EveryKeyFixture(fs::current_path())); }},
        {"synthetic/partial.fixture", [] { return WrittenFixture("partial.fixture", PartialFixture()); }},
        {"synthetic/every_key.cfg",
         [] {
             const SettingsMap settings = {{"lastFixture", "/home/user/fixtures/Block 1.fixture"},
                                           {"meshImportQuality", "1"},
                                           {"recentProject1", "/tmp/a b.tvp"},
                                           {"unknown key", " spaced value "},
                                           {"empty", ""}};
             EXPECT_EQ(SaveSettingsTo("every_key.cfg", settings).error(), "");
             return fs::absolute("every_key.cfg").string();
         }},
    };
}

// Every stored file of the fuzz corpus and the bundled fixture, each read and written again.
std::vector<Golden> RewrittenGoldens() {
    std::vector<fs::path> inputs;
    for (const char* kind : {"project", "fixture", "settings"})
        for (const auto& entry : fs::directory_iterator(kFuzzCorpus / kind)) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    inputs.push_back(testsupport::DefaultFixturePath());
    std::vector<Golden> goldens;
    for (const fs::path& input : inputs) {
        const std::string kind = input.parent_path().filename().string() == "default"
                                     ? std::string("fixture")
                                     : input.parent_path().filename().string();
        const std::string name = input.filename().string();
        goldens.push_back({"rewritten/" + kind + "/" + name, [input, name] {
                               // A copy in the working folder: model paths relative to it stay as written.
                               fs::copy_file(input, "stored-" + name, fs::copy_options::overwrite_existing);
                               Rewrite("stored-" + name, name);
                               return fs::absolute(name).string();
                           }});
    }
    return goldens;
}

void CheckAgainstGoldens(const std::vector<Golden>& goldens) {
    for (const Golden& golden : goldens) {
        SCOPED_TRACE(golden.name);
        InTempFolder folder;
        const std::string written = golden.write();
        const fs::path stored = kGoldenDir / golden.name;
        if (WritingGoldens()) {
            fs::create_directories(stored.parent_path());
            fs::copy_file(written, stored, fs::copy_options::overwrite_existing);
            continue;
        }
        ASSERT_TRUE(fs::exists(stored)) << stored << " is missing";
        EXPECT_EQ(testsupport::ReadTextFile(written), testsupport::ReadTextFile(stored.string()));
    }
}

}  // namespace

TEST(FileBytes, SyntheticDocumentsWithEveryKeyAreWrittenAsBefore) { CheckAgainstGoldens(SyntheticGoldens()); }

TEST(FileBytes, StoredFilesReadAndWrittenAgainAreWrittenAsBefore) { CheckAgainstGoldens(RewrittenGoldens()); }

// What the writer produced reads back into the same record: written again, the bytes are equal.
TEST(FileBytes, EveryWrittenFileReadsBackToTheSameBytes) {
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kGoldenDir)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".txt") continue;
        SCOPED_TRACE(entry.path().string());
        InTempFolder folder;
        const std::string name = entry.path().filename().string();
        fs::copy_file(entry.path(), "written-" + name);
        Rewrite("written-" + name, name);
        EXPECT_EQ(testsupport::ReadTextFile(name), testsupport::ReadTextFile(entry.path().string()));
        ++files;
    }
    EXPECT_GT(files, 10u) << "the golden files in " << kGoldenDir << " are missing";
}

// The projects the corpus test builds around each shared model (the part on the bundled
// fixture, with the unit of a mesh file) read and written again. The written paths are relative
// to the working folder; their folder parts are named by placeholders, so the bytes do not depend
// on where the models and the build are.
TEST(FileBytes, CorpusProjectsAreWrittenAsBefore) {
    const std::string models = testsupport::ModelsDir();
    if (models.empty()) GTEST_SKIP() << "the shared models folder is absent; the corpus projects were not written";
    std::vector<fs::path> parts;
    for (const auto& entry : fs::directory_iterator(models)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".stl" || ext == ".obj" || ext == ".stp" || ext == ".step" || ext == ".3mf")
            parts.push_back(entry.path());
    }
    std::sort(parts.begin(), parts.end());
    ASSERT_FALSE(parts.empty());

    InTempFolder folder;
    const fs::path here = fs::weakly_canonical(folder.Path());
    auto relative = [&](const std::string& dir) { return fs::weakly_canonical(dir).lexically_relative(here).string(); };
    const std::string modelsFolder = relative(models), fixtureFolder = relative(testsupport::DefaultFixtureFolder());
    auto replaceAll = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    std::string all;
    for (const fs::path& part : parts) {
        std::string ext = part.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool mesh = ext != ".stp" && ext != ".step";
        testsupport::WriteTextFile("stored.tvp",
                                   testsupport::DefaultFixtureProject("\n[object.0]\npath  = " + part.string() + "\n" +
                                                                      (mesh ? "unit  = mm\n" : "")));
        Rewrite("stored.tvp", "part.tvp");
        std::string text = testsupport::ReadTextFile("part.tvp");
        text = replaceAll(text, "= " + modelsFolder + "/", "= @MODELS@/");
        text = replaceAll(text, "= " + fixtureFolder + "/", "= @BUNDLED_FIXTURE_FOLDER@/");
        all += "==== " + part.filename().string() + "\n" + text;
    }
    const fs::path stored = kGoldenDir / "rewritten" / "corpus_projects.txt";
    if (WritingGoldens()) {
        testsupport::WriteTextFile(stored.string(), all);
        return;
    }
    ASSERT_TRUE(fs::exists(stored)) << stored << " is missing";
    EXPECT_EQ(all, testsupport::ReadTextFile(stored.string()));
}
