#pragma once
// The user's stored import choices (the settings file) as the readers' options.
#include <string>

#include "records/ImportOptions.h"
#include "settings/Error.h"

// The stored mesh quality and mesh unit; the STEP deflections are the defaults.
ImportOptions ImportOptionsFromSettings();

// The length unit of STL and OBJ files, stored under `meshUnit` as "mm", "cm", "m" or "in";
// missing or any other value reads as millimetres. Read from the file on every call.
MeshUnit GetMeshUnit();
// Stores the unit (the whole settings file is rewritten); the error text of a failed write, or
// empty.
Status SetMeshUnit(MeshUnit unit);
