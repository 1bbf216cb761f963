#pragma once
// What the generation benchmarks share: importing a model file into a scene list, the bundled
// fixture's two halves placed as the application places them, and the gear scene's parts and feed.
#include <BRepPrimAPI_MakeBox.hxx>

#include <cstdio>
#include <string>
#include <vector>

#include "fixture/FixtureFile.h"
#include "import/ModelBuild.h"
#include "mould/FeatureGeometry.h"
#include "records/MouldParameters.h"
#include "records/PartingOutline.h"
#include "records/SceneDocument.h"

namespace bench {

inline bool Import(std::vector<ModelObject>& list, const std::string& path, const ImportOptions& options = {}) {
    ImportedModel imported = BuildImportedModel(path, options);
    if (!imported.outcome.ok()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), imported.outcome.error().c_str());
        return false;
    }
    list.push_back(std::move(imported.object));
    return true;
}

// The bundled fixture's halves from the program folder `bin`, placed, with the parting outline.
inline bool LoadBundledHalves(const std::string& bin, SceneDocument& doc) {
    FixtureDefinition fixture;
    if (const Status read = ReadFixtureFile(bin + "/fixtures/default/Standard Block 120x40x120.fixture", fixture);
        !read.ok()) {
        std::fprintf(stderr, "%s\n", read.error().c_str());
        return false;
    }
    if (!Import(doc.halves, fixture.modelA) || !Import(doc.halves, fixture.modelB)) return false;
    PlaceHalf(doc.halves[0], fixture.halfATransform);
    PlaceHalf(doc.halves[1], fixture.halfBTransform);
    doc.partingOutline = BuildPartingOutline(doc.halves);
    return true;
}

// A part of its own exact solid (as a STEP part is).
inline ModelObject SolidPart(const TopoDS_Shape& shape) {
    ModelObject part;
    part.path = "part.step";
    part.sourceShape = shape;
    part.hasSolid = true;
    return part;
}

// The gear scene's parts: `n` (at most eight) small boxes across the parting plane, rows of four
// at z = -20 and z = 20.
inline void AddBoxParts(SceneDocument& doc, int n) {
    for (int k = 0; k < n; ++k) {
        const double x = -45.0 + 30.0 * (k % 4), z = k < 4 ? -20.0 : 20.0;
        doc.models.push_back(SolidPart(BRepPrimAPI_MakeBox(gp_Pnt(x - 6, -5, z - 6), gp_Pnt(x + 6, 5, z + 6)).Shape()));
    }
}

// The gear scene's feed: a sprue from above, a runner along -x and a gate on it.
inline void AddFeed(SceneDocument& doc) {
    FeatureSet& f = doc.features;
    f.sprue.hasSprue = true;
    f.sprue.pathStartY = 40.0f;
    f.sprue.hasPartingPoint = true;
    f.runnerPoints.push_back({-40.0f, 0.0f, 0.0f});
    Gate gate;
    gate.posX = -24.0f;
    gate.posY = 0.5f;
    f.gates.push_back(gate);
    RebuildDerivedFeatures(doc, VentParametersOf(MouldParameters{}));
}

}  // namespace bench
