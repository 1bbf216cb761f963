#pragma once
// What the generation benchmarks share: importing a model file into a scene list, and the bundled
// fixture's two halves placed as the application places them.
#include <cstdio>
#include <string>
#include <vector>

#include "fixture/FixtureFile.h"
#include "import/ModelBuild.h"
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

}  // namespace bench
