#pragma once
// The Move, Rotate, Scale and Center tools without a window: reading the dialog fields and
// applying the values to the selected parts. The dialogs and the canvas only adapt these.
#include <string>
#include <vector>

#include "records/ModelObject.h"
#include "geometry/ViewMath.h"

// A dialog field as a number, by the rule of every number field (settings/FieldNumbers.h).
// False leaves `value` unchanged.
bool ParseDialogNumber(const std::string& text, float& value);
// A whole positive decimal count (white space and a sign allowed as for numbers); `fallback` for any
// other text, for 0, negative values and values beyond the int range.
int ParseDialogCount(const std::string& text, int fallback);
// The field's number, or `fallback` when it is none.
float DialogNumberOr(const std::string& text, float fallback);

// The translate and rotate dialogs: a field that is not a number counts as 0.
Vec3 ParseTranslation(const std::string& x, const std::string& y, const std::string& z);
Vec3 ParseRotation(const std::string& x, const std::string& y, const std::string& z);
// The scale dialog: a field that is not a number counts as 1 (the scale stays).
float ParseScaleFactor(const std::string& text);

// One part moved by an offset, or turned by pitch (x), yaw (y) and roll (z) degrees added to its
// angles.
void TranslateModel(ModelObject& model, Vec3 offset);
void RotateModel(ModelObject& model, Vec3 degrees);

// The valid entries of `selection`, each once, in selection order.
std::vector<int> ValidSelection(const std::vector<ModelObject>& models, const std::vector<int>& selection);

// The centre of the selected parts' world bounding box (of their placed meshes; a part without
// a mesh counts by its position): the point Center moves to the origin and Rotate and Scale turn
// and grow the selection about. The origin when nothing valid is selected.
Vec3 SelectionCentre(const std::vector<ModelObject>& models, const std::vector<int>& selection);

// Each returns the indices of the parts it changed (ValidSelection), for the attached
// features to follow them.
// Move: the offset in millimetres is added to the position of every selected part.
std::vector<int> TranslateSelection(std::vector<ModelObject>& models, const std::vector<int>& selection, Vec3 offset);
// Rotate: the angles in degrees are added to the stored Euler angles (x to pitch, y to yaw,
// z to roll), not composed as rotations and not wrapped; each part's position turns with it about
// the SelectionCentre, so that point stays where it is (a part turns about its own middle).
std::vector<int> RotateSelection(std::vector<ModelObject>& models, const std::vector<int>& selection, Vec3 degrees);
// Scale: scale = scale * factor when that exceeds 0.001, else 0.001; mirroring stays. A product
// beyond the float range leaves the scale as it was. Positions grow by the same ratio from the
// SelectionCentre, which stays where it is.
std::vector<int> ScaleSelection(std::vector<ModelObject>& models, const std::vector<int>& selection, float factor);
// Center: the SelectionCentre moves to the origin on all three axes.
std::vector<int> CenterSelection(std::vector<ModelObject>& models, const std::vector<int>& selection);
