#pragma once
// Brings a model file into the main viewport as a part or as a mould half, behind a progress
// dialog; failures are shown to the user and leave the scene unchanged.
#include <optional>
#include <string>

#include "records/FixtureDefinition.h"
#include "records/ImportOptions.h"

class GLCanvas;
class wxWindow;
struct ProjectLoadCallbacks;

// An STL or OBJ file is read in `unit` when given (a project's stored unit), else in the
// settings' unit.
void ImportModel(GLCanvas* viewport, const std::string& path, std::optional<MeshUnit> unit = std::nullopt);
// A fixture half goes into its slot (0 half A, 1 half B, -1 the first empty one), so a half B
// loaded after a failed half A stays B.
void ImportFixtureHalf(GLCanvas* viewport, const std::string& path, const HalfTransform& transform, int slot = -1);

// How the window loads a project's halves and parts for the session (ProjectSession::Open): each
// file behind the import's progress dialog, its failure under "Import failed", the other
// problems under "Warning" (with `parent`), and each placed model's display mesh kept by the
// viewport, with the import's own notes.
ProjectLoadCallbacks WindowLoadCallbacks(GLCanvas* viewport, wxWindow* parent);
