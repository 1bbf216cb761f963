#pragma once
// A part alone on the bundled fixture's block, loaded as the window opens a project, and scaled
// to fit it: the scene Arrange and Auto Feed work on in the feed and shot tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CliSupport.h"
#include "TestSupport.h"
#include "project/ProjectLoad.h"
#include "scene/Arrange.h"
#include "records/SceneDocument.h"

namespace blockscene {

// The bundled fixture with one part at scale 1 (meshes at Draft quality, to stay quick).
inline bool LoadOnBundledBlock(const testsupport::TempDir& dir, const std::string& part, SceneDocument& doc,
                               MouldParameters& parameters) {
    const std::string project = dir.File("part.tvp");
    testsupport::WriteTextFile(project, testsupport::DefaultFixtureProject("\n[object.0]\npath = " + part + "\n"));
    ImportOptions options;
    options.quality = MeshImportQuality::Draft;
    return LoadProjectScene(project, options, doc, parameters).ok() && doc.models.size() == 1 && doc.halves.size() == 2;
}

// Scales the part so that it fits the 120 x 80 x 120 block with room for the feed around it:
// `size` mm across its longest horizontal side and at most 40 mm high.
inline void ScaleToFit(ModelObject& part, float size) {
    part.placement.scale = 1.0f;
    Vec3 lo, hi;
    ASSERT_TRUE(ModelWorldBounds(part, lo, hi));
    const float across = std::max(hi.x - lo.x, hi.z - lo.z), high = hi.y - lo.y;
    part.placement.scale = std::min(size / across, 40.0f / high);
}

}  // namespace blockscene
