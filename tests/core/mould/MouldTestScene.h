#pragma once
// The scenes the mould tests cut: boxes as the solids of parts and halves, the two blocks of the
// bundled fixture, a part with one feature of every kind around it, and a generation that keeps
// its messages.
#include <BRepPrimAPI_MakeBox.hxx>

#include <string>
#include <vector>

#include "mould/Generation.h"
#include "records/SceneDocument.h"

namespace mouldscene {

// An axis-aligned box from its lowest to its highest corner.
inline TopoDS_Shape MakeBox(double x0, double y0, double z0, double x1, double y1, double z1) {
    return BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
}

// An object whose source is the given solid, as a STEP import leaves it (at the identity).
inline ModelObject Solid(const TopoDS_Shape& shape, const std::string& path) {
    ModelObject object;
    object.path = path;
    object.sourceShape = shape;
    object.hasSolid = true;
    return object;
}

// The bundled fixture's shape: two 120 x 40 x 120 blocks meeting at the parting plane.
inline SceneDocument TwoHalves() {
    SceneDocument doc;
    doc.halves.push_back(Solid(MakeBox(-60, 0, -60, 60, 40, 60), "half_a.step"));
    doc.halves.push_back(Solid(MakeBox(-60, -40, -60, 60, 0, 60), "half_b.step"));
    return doc;
}

// The volume of one of those blocks.
constexpr double kBlock = 120.0 * 40.0 * 120.0;

// The two blocks, a 20 x 10 x 20 part across the parting plane at the centre, and one feature of
// every kind: a sprue down through half A at x = 30 to a parting point there, a runner to
// (30, 0, 40), a gate from (10, 0, 0) on the part's side to (30, 0, 0), an ejector pin whose top
// meets the part's bottom at (-5, -5, -5), and a vent along +Z from the part's face to the block's edge.
inline SceneDocument FullScene() {
    SceneDocument doc = TwoHalves();
    doc.models.push_back(Solid(MakeBox(-10, -5, -10, 10, 5, 10), "part.step"));
    FeatureSet& f = doc.features;
    f.sprue.hasSprue = true;
    f.sprue.pathStartX = f.sprue.pathEndX = 30;
    f.sprue.pathStartY = 40;
    f.sprue.hasPartingPoint = true;
    f.sprue.partingPosX = 30;
    f.runnerPoints.push_back({30, 0, 40});
    Gate gate;
    gate.posX = 10;
    gate.hasAttachPoint = true;
    gate.attachPoint = {30, 0, 0};
    f.gates.push_back(gate);
    f.ejectors.push_back({-5, -5, -5});
    Vent vent;
    vent.hasPath = vent.hasCorners = true;
    vent.pathStart = {0, 0, 10};
    vent.pathEnd = {0, 0, 60};
    vent.overrunStart = vent.overrunEnd = 0.5f;
    vent.corners[0] = {1, -0.5f, 10};
    vent.corners[1] = {-1, -0.5f, 10};
    vent.corners[2] = {-1, 0.5f, 10};
    vent.corners[3] = {1, 0.5f, 10};
    f.vents.push_back(vent);
    return doc;
}

// A mould generated with the default parameters, on the default path or one cut at a time, with
// the texts of the messages it gave.
struct GenerationRun {
    GenerationOutcome outcome;
    std::vector<std::string> messages;
};

inline GenerationRun Generate(const SceneDocument& doc, bool sequential) {
    GenerationRun run;
    GenerationCallbacks callbacks;
    callbacks.onMessage = [&](const GenerationMessage& m) { run.messages.push_back(m.text); };
    GenerationOptions options;
    options.sequential = sequential;
    run.outcome = GenerateMould(doc, MouldParameters{}, callbacks, options);
    return run;
}

}  // namespace mouldscene
