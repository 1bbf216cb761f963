// Timed Generate Mould on the bundled fixture: the one-cut-at-a-time reference path against the
// default path (feature cutters first into the plain block, then each part once, both halves at
// the same time), in one run, with the volumes of both halves from each. Every cut is verified on
// both paths.
//   tessavy-bench-generate BIN_FOLDER     (the folder holding fixtures/ and examples/)
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "BenchScene.h"
#include "mould/FeatureGeometry.h"
#include "mould/Generation.h"
#include "mould/PlaceShape.h"

namespace {

constexpr float kPi = 3.14159265f;

// The example gear (3,840 triangles) lowered to straddle the parting plane, a sprue with a cold
// slug, eight runners with cold plugs, ten gates (two of them two-piece), eight vents and eight
// ejector pins: 46 feature cutters.
bool BuildScene(const std::string& bin, SceneDocument& doc) {
    if (!bench::LoadBundledHalves(bin, doc)) return false;
    if (!bench::Import(doc.models, bin + "/examples/gear_blank.stl")) return false;
    doc.models[0].placement.posY = -6.0f;

    FeatureSet& f = doc.features;
    f.sprue.hasSprue = true;
    f.sprue.pathStartY = 40.0f;
    f.sprue.hasPartingPoint = true;
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4.0f;
        const float r = (i % 2 == 0) ? 55.0f : 45.0f;
        f.runnerPoints.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
        Gate gate;
        gate.posX = 31.0f * std::cos(a + kPi / 8.0f);
        gate.posY = 1.0f;
        gate.posZ = 31.0f * std::sin(a + kPi / 8.0f);
        f.gates.push_back(gate);
        Vent vent;
        vent.posX = 33.0f * std::cos(a + kPi / 16.0f);
        vent.posY = 0.5f;
        vent.posZ = 33.0f * std::sin(a + kPi / 16.0f);
        f.vents.push_back(vent);
        f.ejectors.push_back({20.0f * std::cos(a), -6.0f, 20.0f * std::sin(a)});
    }
    // Two gates far from every runner: a frustum and a sub-runner each.
    for (float x : {-58.0f, 58.0f}) {
        Gate far;
        far.posX = x;
        far.posZ = x > 0 ? -58.0f : 58.0f;
        f.gates.push_back(far);
    }
    RebuildDerivedFeatures(doc, VentParametersOf(MouldParameters{}));
    return true;
}

struct Timed {
    double seconds = 0.0;
    double volumeA = 0.0, volumeB = 0.0;
    int messages = 0;
};

Timed Run(const SceneDocument& doc, bool sequential) {
    GenerationCallbacks callbacks;
    int messages = 0;
    callbacks.onMessage = [&](const GenerationMessage& m) {
        ++messages;
        std::fprintf(stderr, "  message: %s\n", m.text.c_str());
    };
    GenerationOptions options;
    options.sequential = sequential;
    const auto start = std::chrono::steady_clock::now();
    const GenerationOutcome outcome = GenerateMould(doc, MouldParameters{}, callbacks, options);
    Timed t;
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.volumeA = ShapeVolume(outcome.halves[0].result);
    t.volumeB = ShapeVolume(outcome.halves[1].result);
    t.messages = messages;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string bin = argc > 1 ? argv[1] : ".";
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    SceneDocument doc;
    if (!BuildScene(bin, doc)) return 1;
    int gates = 0;
    for (const Gate& g : doc.features.gates) gates += g.hasAttachPoint ? 1 : 0;
    int vents = 0;
    for (const Vent& v : doc.features.vents) vents += v.hasCorners ? 1 : 0;
    std::printf("part triangles: %zu\n", doc.models[0].indices.size() / 3);
    std::printf("features: sprue with cold slug, %zu runners with cold plugs, %d gates, %d vents, %zu ejectors\n",
                doc.features.runnerPoints.size(), gates, vents, doc.features.ejectors.size());

    if (argc > 2 && std::string(argv[2]) == "--default-only") {
        const Timed fast = Run(doc, false);
        std::printf("default:                       %.2f s  volumes A %.3f  B %.3f\n", fast.seconds, fast.volumeA,
                    fast.volumeB);
        return 0;
    }
    const Timed reference = Run(doc, true);
    const Timed fast = Run(doc, false);
    std::printf("reference (one cut at a time): %.2f s  volumes A %.3f  B %.3f  messages %d\n", reference.seconds,
                reference.volumeA, reference.volumeB, reference.messages);
    std::printf("default:                       %.2f s  volumes A %.3f  B %.3f  messages %d\n", fast.seconds,
                fast.volumeA, fast.volumeB, fast.messages);
    std::printf("speed-up: %.1fx\n", reference.seconds / fast.seconds);
    std::printf("relative volume difference: A %.2e  B %.2e\n",
                std::fabs(fast.volumeA - reference.volumeA) / reference.volumeA,
                std::fabs(fast.volumeB - reference.volumeB) / reference.volumeB);
    return 0;
}
