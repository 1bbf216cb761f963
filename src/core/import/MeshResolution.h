#pragma once
// What the user is told about the resolution a mesh part is held and cut at: an STL or OBJ mesh
// above the import quality's triangle target is simplified at import, and the mould is cut from
// that copy.
#include <cstddef>
#include <string>
#include <vector>

#include "records/ImportOptions.h"

struct ModelObject;

// "Simplified from 26,966 to 10,000 triangles (import quality Normal)." Empty when nothing was
// taken away (`kept` not below `read`).
std::string SimplifiedMeshText(std::size_t read, std::size_t kept, MeshImportQuality quality);

// The same for a part in the scene: its triangles read against those its mesh holds. Empty for
// a STEP part and for a mesh held as read.
std::string SimplifiedMeshText(const ModelObject& object);

// The resolution a generation cuts the parts at, for its closing message. Each simplified mesh part
// is named with its triangles ("Object 1 (part.stl) as 10,000 of its 26,966 triangles"), with what
// to do for a cut as given. Empty when every part is cut as given (STEP parts are cut from their
// exact solids, meshes at or below the target are never simplified).
// `cut` (one per model, when given) tells which parts are cut at all; the others are not named.
std::string CutResolutionText(const std::vector<ModelObject>& models, const std::vector<char>& cut = {});
