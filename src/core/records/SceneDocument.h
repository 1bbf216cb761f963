#pragma once
// The scene as data: the mould halves and parts with their placements and solids, the feature
// set, the fixture's injection points, the parting outline and the selection. The viewport
// draws it and turns input into edits of it; generation, export, the project file and the
// command-line tool read and fill the same record without a window.
#include <utility>
#include <vector>

#include "records/FixtureDefinition.h"
#include "records/Features.h"
#include "records/MouldParameters.h"
#include "records/MouldSettings.h"
#include "records/ModelObject.h"

struct SceneDocument {
    std::vector<ModelObject> models;
    std::vector<ModelObject> halves;  // half A first, then half B
    std::vector<int> selection;
    std::vector<ClipboardEntry> clipboard;
    std::vector<std::pair<float, float>> partingOutline;  // (x, z) in the plane y = 0
    std::vector<InjectionPoint> injectionPoints;
    int selectedInjectionPoint = -1;  // index into injectionPoints, -1 for none
    FeatureSet features;
    // The fixture the halves come from (Change Fixture is a step like any edit).
    FixtureDefinition fixture;
    MouldSettings mould;  // material, shrinkage and cavity pressure of the project
    // The feature parameters (millimetres and degrees, whatever the display units) and the cards'
    // type choices. Without a window these are the member defaults, which a project file lacking
    // a key also yields; the window starts from its cards' initial values.
    MouldParameters parameters;
    FeatureTypes featureTypes;
    // The parts the opened project names that could not be read: generation reports each, as the
    // mould it cuts has no cavity for them. Not part of the design.
    std::vector<std::string> unloadedParts;
};

// Whether two scenes hold the same design: objects (placements bit for bit, the same solids and
// mesh buffers, paths, units, half slots and result flags), features, injection points, parting
// outline, fixture, mould settings and feature parameters. The selection and the clipboard are
// view state and not compared.
bool SameDesign(const SceneDocument& a, const SceneDocument& b);
