#pragma once
// What Save Project writes from a scene: the fixture's path, the parts with their placements, the
// document's parameters and every feature's stored fields. (Opening puts the features back with
// RestoreProjectFeatures, project/ProjectLoad.h.)
#include <string>

#include "project/ProjectFile.h"

struct SceneDocument;

// The record Save Project writes. The sprue's injection point fields come from the selected
// injection point when one is selected (otherwise empty label, 0 and radial).
ProjectData ProjectFromScene(const SceneDocument& document, const std::string& fixturePath);
