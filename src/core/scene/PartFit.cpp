/*
 * Compares a part's world bounding box with the box around the mould halves and derives one
 * uniform scale factor, an outside flag and a message from the two. ScaleToFit runs the same check
 * again, so it applies the very factor the message names. It scales first and measures the part
 * again before moving it, because the offset has to suit the scaled box.
 */
#include "scene/PartFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "scene/Arrange.h"
#include "scene/ObjectTransforms.h"

namespace {

std::string OneDecimal(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// Joins the boxes of the halves that have bounds. The first one found seeds lo and hi; when there
// is none they stay unwritten and the result is false, so callers must test it first.
bool BlockBounds(const SceneDocument& document, Vec3& lo, Vec3& hi) {
    bool any = false;
    for (const ModelObject& half : document.halves) {
        Vec3 a, b;
        if (!ModelWorldBounds(half, a, b)) continue;
        if (!any) {
            lo = a;
            hi = b;
            any = true;
            continue;
        }
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    return any;
}

// A factor a user can read back in the Scale dialog: rounded down to two significant digits.
float RoundedDown(float factor) {
    // Written as a negation so that NaN ends here too, before the logarithm.
    if (!(factor > 0.0f)) return 0.0f;
    // The magnitude is the place value of the second significant digit: for 0.4567 it is 0.01, and
    // 45.67 is floored to 45, giving 0.45. The added 1e-4 keeps a value such as 0.29, whose
    // quotient can come out just below 29, from dropping to 0.28.
    const double magnitude = std::pow(10.0, std::floor(std::log10(static_cast<double>(factor))) - 1.0);
    const double rounded = std::floor(static_cast<double>(factor) / magnitude + 1e-4) * magnitude;
    return static_cast<float>(rounded > 0.0 ? rounded : factor);
}

}  // namespace

std::string SizeText(Vec3 size) {
    return OneDecimal(size.x) + " x " + OneDecimal(size.y) + " x " + OneDecimal(size.z) + " mm";
}

PartFit CheckPartFit(const SceneDocument& document, int modelIndex) {
    PartFit fit;
    if (modelIndex < 0 || static_cast<size_t>(modelIndex) >= document.models.size()) return fit;
    const ModelObject& model = document.models[static_cast<size_t>(modelIndex)];
    Vec3 lo, hi, blockLo, blockHi;
    if (!ModelWorldBounds(model, lo, hi) || !BlockBounds(document, blockLo, blockHi)) return fit;
    fit.known = true;
    fit.partSize = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    fit.blockSize = {blockHi.x - blockLo.x, blockHi.y - blockLo.y, blockHi.z - blockLo.z};

    // The room a part has: a share of the width and depth, and, as it is parted at y = 0, twice
    // the share of the thinner half's height.
    const float halfRoom = std::min(std::max(blockHi.y, 0.0f), std::max(-blockLo.y, 0.0f));
    // With halves reaching from y = -30 to y = 50 the thinner one gives 30, so the height allowed
    // is 2 * 0.8 * 30 = 48, not 0.8 * 80 = 64. A part of that height centred on y = 0 spans -24 to
    // 24 and leaves steel in both halves.
    const float room[3] = {kFitShare * fit.blockSize.x, 2.0f * kFitShare * halfRoom, kFitShare * fit.blockSize.z};
    const float size[3] = {fit.partSize.x, fit.partSize.y, fit.partSize.z};
    float factor = 1.0f;
    // The tightest axis decides: 160 mm against a room of 80 gives 0.5 even if the other axes
    // would allow more. The 1.0001 margin keeps float rounding from reporting a part that just
    // fills its room.
    for (int i = 0; i < 3; ++i)
        if (size[i] > 0.0f && room[i] > 0.0f && size[i] > room[i] * 1.0001f) factor = std::min(factor, room[i] / size[i]);
    fit.larger = factor < 1.0f;
    fit.factor = fit.larger ? RoundedDown(factor) : 1.0f;
    const float eps = 1e-3f;
    // Judged on the part at its present size and place, with 0.001 mm of slack. A part can be both
    // larger and outside; the message then speaks of the size.
    fit.outside = lo.x < blockLo.x - eps || lo.y < blockLo.y - eps || lo.z < blockLo.z - eps ||
                  hi.x > blockHi.x + eps || hi.y > blockHi.y + eps || hi.z > blockHi.z + eps;

    const std::string name = std::filesystem::path(model.path).filename().string();
    const std::string who = (name.empty() ? std::string("The part") : name) + " is " + SizeText(fit.partSize);
    const std::string block = "the mould block (" + SizeText(fit.blockSize) + ")";
    if (fit.larger)
        fit.status = who + ", larger than " + block + ". Scale to Fit scales it by " + OneDecimal(fit.factor * 100.0f) +
                     " % and centres it in the block.";
    else if (fit.outside)
        fit.status = who + " and lies outside " + block + ". Scale to Fit moves it into the block.";
    return fit;
}

bool ScaleToFit(SceneDocument& document, int modelIndex) {
    const PartFit fit = CheckPartFit(document, modelIndex);
    if (!fit.known || (!fit.larger && !fit.outside)) return false;
    // For a single part the selection's centre is the middle of its own box, so it grows or
    // shrinks in place.
    if (fit.larger) ScaleSelection(document.models, {modelIndex}, fit.factor);
    ModelObject& model = document.models[static_cast<size_t>(modelIndex)];
    Vec3 lo, hi, blockLo, blockHi;
    if (!ModelWorldBounds(model, lo, hi) || !BlockBounds(document, blockLo, blockHi)) return true;
    // In Y the target is 0, not the block's middle: for halves from -30 to 50 the part is centred
    // at 0 and not at 10, which is what the height room in CheckPartFit assumes.
    const Vec3 offset{0.5f * (blockLo.x + blockHi.x) - 0.5f * (lo.x + hi.x), -0.5f * (lo.y + hi.y),
                      0.5f * (blockLo.z + blockHi.z) - 0.5f * (lo.z + hi.z)};
    TranslateModel(model, offset);
    return true;
}
