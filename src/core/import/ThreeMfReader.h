#pragma once
// 3MF reader (the slicers' format): every mesh the file's build places, with the build items' and
// components' transforms applied, scaled from the file's own unit to millimetres.
#include <string>

#include "records/ImportOptions.h"
#include "records/MeshData.h"
#include "settings/Error.h"

class Progress;

// Parses the file into `mesh` (millimetres; bounds filled) without simplifying or sewing;
// fails with the format's message.
Status ParseThreeMfFile(const std::string& path, MeshData& mesh, Progress* progress = nullptr);

// Parses, simplifies to the options' quality and sews. The options' mesh unit is not used: a
// 3MF file names its unit.
ModelLoadResult ReadThreeMfFile(const std::string& path, const ImportOptions& options, Progress* progress = nullptr);

// Millimetres per unit of a 3MF file's `unit` attribute as lib3mf numbers it (micron 0 .. metre 5);
// 0 for a number it does not define.
double ThreeMfMillimetresPerUnit(unsigned unit);
