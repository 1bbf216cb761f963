/*
 * Chooses the placement an object is drawn or cut with.
 */
#include "records/ModelObject.h"

Mat4 ModelMatrix(const ModelObject& o) { return PlacementMatrix(o.placement); }

Placement SolidPlacement(const ModelObject& o) { return o.showsResult ? o.sourcePlacement : o.placement; }
