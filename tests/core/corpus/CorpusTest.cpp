// Every real third-party part in the shared models folder, moulded end to end as a user would
// with the command-line tool (`arrange --feed --ejectors`, then `generate`): each alone in the
// bundled block, scaled to fit it. The result is either a complete mould, whose halves are each
// one valid solid with one shell and whose ejector holes open on the back of half B, or a failure
// whose message names the part's true fault (an open mesh is "not a closed solid").
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CliSupport.h"
#include "TestSupport.h"
#include "mould/AutoFeed.h"
#include "mould/Generation.h"
#include "project/ProjectLoad.h"
#include "scene/Arrange.h"
#include "records/HalfSlots.h"
#include "records/SceneDocument.h"

namespace {

// What a model must give: a complete mould (no failure text), or a run whose messages hold the
// text naming its true fault.
struct CorpusCase {
    const char* file;
    const char* unit;     // the unit its numbers are in ("" for STEP, which says its own)
    const char* failure;  // empty: a complete mould
    bool sequential;      // also generated on the one-at-a-time path (kept to the quicker parts)
};

const char* const kOpen = "is not a closed solid (its surface has openings)";

// Every file of the shared models folder has a row: a new model without one fails the test below.
const CorpusCase kCorpus[] = {
    {"20mm-xyz-cube.stl", "mm", "", true},
    {"40mm_capot.stp", "", "", false},
    {"TR12J_OCC.stl", "mm", "", false},
    {"angle_block.STL", "in", "", true},
    {"bm2_ec_lever-A.stp", "", "", false},
    {"bolt.stl", "mm", "", false},
    // An assembly of ten plates that are not one part: they enclose the box's inside and float
    // apart, so its halves would hold cavities no plastic or tool can reach.
    {"box_sides.STEP", "", "sealed cavit", false},
    {"bug25169_box-openshell.stp", "", "", true},
    {"ec_soapbox-A.stp", "", "", false},
    {"fandisk.obj", "cm", "", false},
    {"gehause_rohteil.stp", "", "", true},
    {"idler_riser.STL", "in", "", false},
    {"octagonal_pocket.stl", "m", "", false},
    {"propeller.stl", "mm", "", false},
    {"screw.step", "", "", true},
    {"spot.obj", "cm", "", false},
    {"stanford-bunny.obj", "m", kOpen, false},  // holes in its base
    {"teapot.stl", "mm", kOpen, false},         // 64 open edges: lid, spout and body not joined
    {"wallhole.obj", "mm", "", true},
};

// Cases left out for faults of ours, not of the part, each named; a row goes once its fault is
// fixed, and the case runs again. (`sequential`: the row is for the one-at-a-time run only.)
struct KnownFault {
    const char* file;
    bool sequential;
    const char* fault;
};
const std::vector<KnownFault> kKnownFaults = {};

const char* KnownFaultOf(const CorpusCase& c, bool sequential) {
    for (const KnownFault& k : kKnownFaults)
        if (std::string(k.file) == c.file && (!k.sequential || sequential)) return k.fault;
    return nullptr;
}

// The part's largest plan extent and its height once scaled: it sits beside the sprue at the
// block's centre, with room for the runner and the gate, in half of the 120 mm plan, and it fits
// within the 40 mm of either half.
constexpr float kPlanFit = 40.0f;
constexpr float kHeightFit = 28.0f;

// The case's name in test listings (and ctest's), instead of its bytes.
void PrintTo(const CorpusCase& c, std::ostream* out) { *out << c.file; }

std::string CaseName(const testing::TestParamInfo<CorpusCase>& info) {
    std::string name;
    for (const char c : std::string(info.param.file)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

struct Run {
    SceneDocument document;
    GenerationOutcome outcome;
    std::vector<std::string> messages;
    std::string log;  // what the steps said, for a failure's report
};

// Opens a project of the one part on the bundled fixture, scales the part to fit, arranges it with
// its feed and ejectors and generates: what `tessavy-cli arrange --feed --ejectors` and `generate`
// do in one process.
void MouldPart(const std::string& modelPath, const CorpusCase& c, bool sequential, Run& run) {
    testsupport::TempDir dir;
    const std::string project = dir.File("part.tvp");
    std::string object = "\n[object.0]\npath  = " + modelPath + "\n";
    if (*c.unit) object += std::string("unit  = ") + c.unit + "\n";
    testsupport::WriteTextFile(project, testsupport::DefaultFixtureProject(object));

    ProjectLoadCallbacks callbacks;
    callbacks.onWarning = [&](const std::string& text) { run.messages.push_back(text); };
    MouldParameters parameters;
    // The default import quality, as a user who changed nothing imports.
    ASSERT_EQ(LoadProjectScene(project, ImportOptions{}, run.document, parameters, callbacks).error(), "");
    ASSERT_EQ(run.document.halves.size(), 2u) << "the bundled fixture did not load";
    ASSERT_EQ(run.document.models.size(), 1u) << (run.messages.empty() ? "" : run.messages.front());

    // As a mould maker would lay it: its thinnest extent along the pull (many files are written
    // with Z up), then scaled to fit.
    ModelObject& part = run.document.models.front();
    Vec3 lo, hi;
    ASSERT_TRUE(ModelWorldBounds(part, lo, hi));
    const float ex = hi.x - lo.x, ey = hi.y - lo.y, ez = hi.z - lo.z;
    if (ez < ey && ez <= ex)
        part.placement.pitch = -90.0f;  // z up
    else if (ex < ey && ex < ez)
        part.placement.roll = 90.0f;  // x up
    ASSERT_TRUE(ModelWorldBounds(part, lo, hi));
    const float plan = std::max(hi.x - lo.x, hi.z - lo.z), height = hi.y - lo.y;
    part.placement.scale = std::min(kPlanFit / plan, kHeightFit / height);
    run.log += "pitch " + std::to_string(part.placement.pitch) + ", roll " + std::to_string(part.placement.roll) +
               ", scale " + std::to_string(part.placement.scale) + "\n";

    const ArrangeResult arranged = ArrangeParts(run.document, parameters);
    ASSERT_EQ(arranged.outcome.error(), "");
    ASSERT_TRUE(arranged.notFitted.empty()) << arranged.status;
    run.log += "arrange: " + arranged.status + "\n";
    const AutoFeedResult feed = AutoFeed(run.document, parameters);
    ASSERT_EQ(feed.outcome.error(), "") << run.log;
    run.log += "feed: " + feed.status + "\n";
    run.log += "ejectors: " + AutoEjectors(run.document, parameters).status + "\n";

    GenerationCallbacks generation;
    generation.onMessage = [&](const GenerationMessage& message) { run.messages.push_back(message.text); };
    GenerationOptions options;
    options.sequential = sequential;
    run.outcome = GenerateMould(run.document, parameters, generation, options);
    for (const std::string& message : run.messages) run.log += "message: " + message + "\n";
}

int Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum type) {
    int n = 0;
    for (TopExp_Explorer e(shape, type); e.More(); e.Next()) ++n;
    return n;
}

// A complete mould: no failure, both halves cut into one valid solid with one shell each, and at
// each ejector's x and z a hole just inside the back face of half B (its lowest y).
void ExpectCompleteMould(const Run& run) {
    ASSERT_TRUE(run.outcome.reachedEnd) << run.log;
    EXPECT_EQ(run.outcome.failures, 0) << run.log;
    ASSERT_EQ(run.outcome.halves.size(), 2u);
    for (int slot : {kHalfA, kHalfB}) {
        SCOPED_TRACE(HalfSlotName(slot));
        const int index = HalfIndexInSlot(run.document.halves, slot);
        ASSERT_GE(index, 0);
        const HalfOutcome& half = run.outcome.halves[static_cast<size_t>(index)];
        ASSERT_TRUE(half.processed) << run.log;
        EXPECT_TRUE(BRepCheck_Analyzer(half.result).IsValid()) << run.log;
        EXPECT_EQ(Count(half.result, TopAbs_SOLID), 1) << run.log;
        EXPECT_EQ(Count(half.result, TopAbs_SHELL), 1) << "an inner shell is a sealed cavity\n" << run.log;
        if (slot != kHalfB) continue;
        EXPECT_FALSE(run.document.features.ejectors.empty()) << run.log;
        Bnd_Box box;
        BRepBndLib::Add(half.result, box);
        box.SetGap(0.0);
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        for (size_t e = 0; e < run.document.features.ejectors.size(); ++e) {
            const Ejector& pin = run.document.features.ejectors[e];
            BRepClass3d_SolidClassifier inside(half.result, gp_Pnt(pin.posX, y0 + 0.05, pin.posZ), 1e-6);
            EXPECT_EQ(inside.State(), TopAbs_OUT)
                << "ejector " << e + 1 << " at (" << pin.posX << ", " << pin.posZ << ") has no hole in the back face\n"
                << run.log;
        }
    }
}

void ExpectFailureNamed(const Run& run, const std::string& text) {
    EXPECT_GT(run.outcome.failures, 0) << run.log;
    bool named = false;
    for (const std::string& message : run.messages) named = named || message.find(text) != std::string::npos;
    EXPECT_TRUE(named) << "no message says \"" << text << "\"\n" << run.log;
}

void MouldAndCheck(const CorpusCase& c, bool sequential) {
    REQUIRE_MODEL(path, c.file);
    if (const char* fault = KnownFaultOf(c, sequential))
        GTEST_SKIP() << c.file << " is left out for a known fault of ours: " << fault;
    const auto start = std::chrono::steady_clock::now();
    Run run;
    MouldPart(path, c, sequential, run);
    if (testing::Test::HasFatalFailure()) return;
    if (*c.failure)
        ExpectFailureNamed(run, c.failure);
    else
        ExpectCompleteMould(run);
    // A mesh cut from a simplified copy is named in the closing text, with its triangles; one cut
    // as read, or left out of the cut, is not.
    const ModelObject& part = run.document.models.front();
    const bool simplified = part.trianglesRead > part.indices.size() / 3 && !*c.failure;
    const std::string named = "Object 1 (" + std::string(c.file) + ") as ";
    EXPECT_EQ(run.outcome.cutResolution.find(named) != std::string::npos, simplified)
        << "read " << part.trianglesRead << ", held " << part.indices.size() / 3 << ": \"" << run.outcome.cutResolution
        << "\"";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("corpus: %s%s %s %.1f s%s\n", c.file, sequential ? " (sequential)" : "",
                testing::Test::HasFailure() ? "FAILED" : (*c.failure ? "refused as expected" : "complete mould"),
                seconds, simplified ? " (cut from a simplified mesh)" : "");
}

class Corpus : public testing::TestWithParam<CorpusCase> {};

TEST_P(Corpus, MouldsCompleteOrNamesTheTrueFault) { MouldAndCheck(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(Models, Corpus, testing::ValuesIn(kCorpus), CaseName);

std::vector<CorpusCase> SequentialCases() {
    std::vector<CorpusCase> cases;
    for (const CorpusCase& c : kCorpus)
        if (c.sequential) cases.push_back(c);
    return cases;
}

class CorpusSequential : public testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusSequential, MouldsCompleteOrNamesTheTrueFault) { MouldAndCheck(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Models, CorpusSequential, testing::ValuesIn(SequentialCases()), CaseName);

// The table covers the folder: a model added to it without an expectation is noticed.
TEST(CorpusTable, HasARowForEveryModel) {
    const std::string folder = testsupport::ModelsDir();
    if (folder.empty()) GTEST_SKIP() << "the shared models folder is absent (" << TESSAVY_TEST_MODELS_DIR << ")";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == "SOURCES.md" || !entry.is_regular_file()) continue;
        bool listed = false;
        for (const CorpusCase& c : kCorpus) listed = listed || name == c.file;
        EXPECT_TRUE(listed) << name << " has no row in the corpus table";
    }
}

}  // namespace
