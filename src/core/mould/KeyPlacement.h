#pragma once
// Placing registration keys: one by a click on the parting plane, or four near the corners of the
// mould block by Auto Keys, clear of the cavities and of every feature, in one step.
#include <string>
#include <vector>

#include "records/MeshData.h"
#include "records/MouldParameters.h"
#include "mould/RegistrationKeys.h"
#include "records/SceneDocument.h"
#include "settings/Error.h"

// The steel kept between a key's pocket (its rim on the parting plane, the widest part of it) and
// the block's side faces, every part's cavity, every feature and other keys (mm): enough wall for a
// printed or cast half not to break out there.
constexpr float kKeyMargin = 3.0f;

// A key at the point where a click meets the parting plane (its y is dropped). Like a runner it
// needs the block's outline and a point inside it; false, with nothing placed, otherwise.
bool PlaceKey(SceneDocument& document, Vec3 point);
// Moves key `index` there under the same rule; false when nothing changed.
bool MoveKey(SceneDocument& document, int index, Vec3 point);

// The preview of every key: its frustum from the tip up to the parting plane (nothing for keys of
// dimensions that make no key).
std::vector<MeshData> BuildKeyMeshes(const FeatureSet& features, const MouldParameters& parameters);

struct AutoKeysResult {
    int keys = 0;                     // keys placed
    std::vector<std::string> noRoom;  // corners without a clear place ("front left", ...)
    Status outcome;                   // failed: nothing could be placed (no block, unusable dimensions)
    std::string status;               // the status line
};

// Whether a key's pocket at (x, z) keeps kKeyMargin from the block's outline, the parts (where
// they reach into the pocket's depth below the parting plane, or the margin above it), the
// features and the keys already placed (but `ignoredKey`, the key being judged itself).
bool KeyPlaceIsClear(const SceneDocument& document, const MouldParameters& parameters, float x, float z,
                     int ignoredKey = -1);

// For each corner of the block that has no key in its quarter yet: the clear place nearest to the
// corner's own spot (the pocket kKeyMargin in from both sides), searched on a 1 mm grid within
// that quarter. Corners with no clear place are named in the status.
AutoKeysResult AutoKeys(SceneDocument& document, const MouldParameters& parameters);
