#pragma once
// Steps that change the document's feature parameters and type choices (what the feature cards
// show), and the fixture defaults that feed them.
//
//   SetParameter(document, Param::VentLength, 1.5f);   // one step, "Change Vent Length"
//   document.Undo();                                    // the length as before, bit for bit
#include <string>

#include "records/MouldParameters.h"

class Document;
struct SceneDocument;

// Sets one parameter (millimetres or degrees) as one step named after its card field, with the
// parameters that follow it (SetParameterFollowing). False, and no step, when the document
// already holds exactly this value.
bool SetParameter(Document& document, Param param, float value);
// Selects the entry of card section `section`'s type choice ("subRunner") that `name` names
// without regard to case, as one step. False when it names no entry or that entry is already
// selected.
bool SetFeatureType(Document& document, const std::string& section, const std::string& name);
// The sprue pick chose `point`: the sprue draft becomes 1 degree for an axial point and 0 for a
// radial one (part of the step that places the sprue there).
void SetSprueDraftForPoint(SceneDocument& scene, const InjectionPoint& point);
// Writes a fixture's set defaults into the scene, as part of the edit that applies the fixture
// (Change Fixture's step, or a new or opened project). True when anything changed.
bool ApplyFeatureDefaults(const FixtureDefinition& fixture, SceneDocument& scene);
