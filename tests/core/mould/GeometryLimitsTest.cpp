// Generation never hands the modelling kernel a placement or a cutter with a number that is not
// finite or out of all proportion: such an item is a failed item with its message, on both the
// reference and the batched path, and everything else is still cut.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "MouldTestScene.h"
#include "TestSupport.h"
#include "mould/Generation.h"
#include "mould/GeometryLimits.h"
#include "mould/PlaceShape.h"
#include "records/SceneDocument.h"

namespace {

using mouldscene::FullScene;
using mouldscene::MakeBox;
using mouldscene::Solid;

// NaN compares false with everything, so a range test written only as "refuse if larger than the
// limit" would let it pass. Infinity would be caught by that test, but its negative would not.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

// Each case spoils one input of a full scene, runs both paths and compares the complete list of
// messages, so an extra or missing message fails as surely as a wrong one.
TEST(GeometryLimits, EveryOutOfRangeItemIsRefusedWithItsMessageAndTheRestIsCut) {
    const std::string number = ": a number in it is not finite or beyond 100000.";
    struct Case {
        const char* name;
        // Takes the scene and the parameters because the bad number may sit in either: a vent
        // corner belongs to the scene, the runner diameter to the parameters.
        std::function<void(SceneDocument&, MouldParameters&)> spoil;
        // Expected once per half for a failed cut, or once in all when the text starts with
        // "Fixture", which is how the loop below tells a refused half from a refused item.
        std::string message;
        std::string refusedInput;  // what RefusedInputs says; empty when only the solid is too large
    };
    // Indices count from 0 and messages from 1, so halves[1] is "Fixture 2". A diameter, draft or
    // length in the parameters is not tied to one item, so expecting a single message per half
    // relies on FullScene holding one runner, one gate and one ejector.
    const Case cases[] = {
        {"part position nan", [](SceneDocument& d, MouldParameters&) { d.models[0].placement.posX = kNaN; },
         "Boolean subtract failed for object 1" + number, "Object 1" + number},
        {"part scale huge", [](SceneDocument& d, MouldParameters&) { d.models[0].placement.scale = 3e38f; },
         "Boolean subtract failed for object 1" + number, "Object 1" + number},
        {"part rotation infinite", [](SceneDocument& d, MouldParameters&) { d.models[0].placement.roll = -kInf; },
         "Boolean subtract failed for object 1" + number, "Object 1" + number},
        {"part solid far away",
         [](SceneDocument& d, MouldParameters&) {
             d.models[0] = Solid(MakeBox(1e6, 0, 0, 1e6 + 10, 10, 10), "far.step");
         },
         "Boolean subtract failed for object 1: it reaches beyond 100000 mm from the origin.", ""},
        {"vent corner nan", [](SceneDocument& d, MouldParameters&) { d.features.vents[0].corners[2].y = kNaN; },
         "Vent cut failed for vent 1" + number, "Vent 1" + number},
        {"runner point huge", [](SceneDocument& d, MouldParameters&) { d.features.runnerPoints[0].pointZ = 1e20f; },
         "Runner cut failed for runner 1" + number, "Runner 1" + number},
        {"runner diameter infinite", [](SceneDocument&, MouldParameters& p) { p.runnerDiameter = kInf; },
         "Runner cut failed for runner 1" + number, "Runner 1" + number},
        {"gate attach point nan", [](SceneDocument& d, MouldParameters&) { d.features.gates[0].attachPoint.x = kNaN; },
         "Gate cut failed for gate 1" + number, "Gate 1" + number},
        {"gate draft huge", [](SceneDocument&, MouldParameters& p) { p.gateDraftAngle = 3e38f; },
         "Gate cut failed for gate 1" + number, "Gate 1" + number},
        {"ejector position infinite", [](SceneDocument& d, MouldParameters&) { d.features.ejectors[0].posY = kInf; },
         "Ejector cut failed for ejector 1" + number, "Ejector 1" + number},
        {"ejector length huge", [](SceneDocument&, MouldParameters& p) { p.ejectorLength = 3e38f; },
         "Ejector cut failed for ejector 1" + number, "Ejector 1" + number},
        {"sprue radius nan", [](SceneDocument& d, MouldParameters&) { d.features.sprue.radius = kNaN; },
         "Sprue boolean cut failed" + number, "Sprue 1" + number},
        {"half position huge", [](SceneDocument& d, MouldParameters&) { d.halves[1].placement.posY = -1e30f; },
         "Fixture 2 was left as it was: a number in it is not finite or beyond 100000.", "Fixture 2" + number},
    };
    for (const Case& c : cases) {
        for (const bool sequential : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (sequential ? " (reference path)" : " (batched)"));
            // Built anew for each run, so a spoiled number cannot carry over to the other path or
            // the next case.
            SceneDocument doc = FullScene();
            MouldParameters parameters;
            c.spoil(doc, parameters);
            // The far box has an ordinary placement and its large coordinates lie in the solid
            // itself, so that case is checked through the cut's message alone.
            if (!c.refusedInput.empty()) {
                EXPECT_EQ(RefusedInputs(doc, parameters), std::vector<std::string>{c.refusedInput});
            }
            std::vector<std::string> messages;
            GenerationCallbacks callbacks;
            callbacks.onMessage = [&](const GenerationMessage& m) { messages.push_back(m.text); };
            GenerationOptions options;
            options.sequential = sequential;
            const auto start = std::chrono::steady_clock::now();
            const GenerationOutcome outcome = GenerateMould(doc, parameters, callbacks, options);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Only the GenerateMould call is timed. A run that gives the right messages but grinds
            // on a huge shape still fails here.
            EXPECT_LT(seconds, testsupport::TimeBudget(20.0));
            // A refused item does not stop the run, so the end is reached in every case.
            ASSERT_TRUE(outcome.reachedEnd);
            // Each half reports its own failed cut; a refused half only itself. The run then ends
            // with the closing warning counting them.
            const bool halfRefused = c.message.rfind("Fixture", 0) == 0;
            // For the vent case this gives the vent message twice, then the summary for 2; for the
            // fixture case, its message once, then the summary for 1. Both halves send the same
            // text, so it does not matter which reports first.
            std::vector<std::string> expected(halfRefused ? 1 : 2, c.message);
            expected.push_back(GenerationFailureSummary(halfRefused ? 1 : 2));
            EXPECT_EQ(messages, expected);
            // The other half, or both when only one item failed, is still cut.
            int cut = 0;
            // An untouched half measures 120 x 40 x 120 = 576000 cubic mm. It must have lost more
            // than 1 to count as cut, which keeps rounding from passing as a cut.
            for (const HalfOutcome& half : outcome.halves)
                if (half.processed && ShapeVolume(half.result) < 120.0 * 40.0 * 120.0 - 1.0) ++cut;
            EXPECT_EQ(cut, halfRefused ? 1 : 2);
        }
    }
    MouldParameters parameters;
    // The unspoiled scene with default parameters is refused nothing, so the refusals above come
    // from the spoiled number.
    EXPECT_EQ(RefusedInputs(FullScene(), parameters), std::vector<std::string>{});
}

// The limit itself is allowed on both sides: 100000 passes and 100000.01 does not.
TEST(GeometryLimits, LimitsAreFiniteAndWithinOneHundredThousand) {
    const struct {
        double value;
        bool within;
    } cases[] = {
        {0.0, true},    {-1e5, true},   {1e5, true},           {100000.01, false},
        {-3e38, false}, {1e300, false}, {std::nan(""), false}, {std::numeric_limits<double>::infinity(), false}};
    for (const auto& c : cases) EXPECT_EQ(WithinLimits(c.value), c.within) << c.value;
    Placement placement;
    EXPECT_TRUE(PlacementProblem(placement).ok());
    placement.scale = 1e-6f;  // below the smallest scale: no solid at all
    // 1e-6 is finite and well under 100000, so this refusal needs a lower bound on the scale
    // besides the general limit, reported with the same error.
    EXPECT_EQ(PlacementProblem(placement).error(), kNumberOutOfLimits);
    placement.scale = -2.0f;  // a mirror through a negative scale is fine
    // The lower bound goes by magnitude; a plain "scale below minimum" test would refuse -2.
    EXPECT_TRUE(PlacementProblem(placement).ok());
}
