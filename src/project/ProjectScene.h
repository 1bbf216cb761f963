#pragma once
// Between a scene and a project file's record: what Save Project writes (the fixture's path, the
// parts with their placements, the effective parameters and every feature's stored fields) and
// what Open Project puts back after the models are in.
#include <string>

#include "project/ProjectFile.h"

struct SceneDocument;

// The record Save Project writes. The sprue's injection point fields come from the selected
// injection point when one is selected (otherwise empty label, 0 and radial).
ProjectData ProjectFromScene(const SceneDocument& document, const std::string& fixturePath,
                             const MouldParameters& parameters);

// Appends the project's sprue and features to the document: the sprue with all its fields (its
// injection point becomes the selected one), the runner points, the gates, the vents (built with
// the project's vent values) and the ejectors, then rebuilds every derived field.
void ApplyProjectFeatures(const ProjectData& project, SceneDocument& document);

// The injection point a project's sprue was placed from.
InjectionPoint SprueInjectionPoint(const Sprue& sprue);
