#include "scene/ObjectTransforms.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "import/TextNumbers.h"

bool ParseDialogNumber(const std::string& text, float& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    float parsed = 0.0f;
    const char* end = textnumbers::ReadFloat(first, last, parsed);
    if (!end || end != last) return false;
    value = parsed;
    return true;
}

int ParseDialogCount(const std::string& text, int fallback) {
    const char* p = textnumbers::SkipSpace(text.data(), text.data() + text.size());
    const char* last = text.data() + text.size();
    if (p < last && *p == '+') {
        ++p;
        if (p < last && (*p == '-' || *p == '+')) return fallback;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(p, last, value, 10);
    if (p == last || error != std::errc() || end != last) return fallback;
    if (value <= 0 || value > INT_MAX) return fallback;
    return static_cast<int>(value);
}

float DialogNumberOr(const std::string& text, float fallback) {
    float value = fallback;
    return ParseDialogNumber(text, value) ? value : fallback;
}

Vec3 ParseTranslation(const std::string& x, const std::string& y, const std::string& z) {
    return {DialogNumberOr(x, 0.0f), DialogNumberOr(y, 0.0f), DialogNumberOr(z, 0.0f)};
}

Vec3 ParseRotation(const std::string& x, const std::string& y, const std::string& z) {
    return ParseTranslation(x, y, z);
}

float ParseScaleFactor(const std::string& text) { return DialogNumberOr(text, 1.0f); }

void TranslateModel(ModelObject& model, Vec3 offset) {
    model.posX += offset.x;
    model.posY += offset.y;
    model.posZ += offset.z;
}

void RotateModel(ModelObject& model, Vec3 degrees) {
    model.pitch += degrees.x;
    model.yaw += degrees.y;
    model.roll += degrees.z;
}

std::vector<int> ValidSelection(const std::vector<ModelObject>& models, const std::vector<int>& selection) {
    std::vector<int> valid;
    for (int k : selection) {
        if (k < 0 || static_cast<size_t>(k) >= models.size()) continue;
        bool seen = false;
        for (int v : valid) seen = seen || v == k;
        if (!seen) valid.push_back(k);
    }
    return valid;
}

std::vector<int> TranslateSelection(std::vector<ModelObject>& models, const std::vector<int>& selection, Vec3 offset) {
    const std::vector<int> moved = ValidSelection(models, selection);
    for (int k : moved) TranslateModel(models[static_cast<size_t>(k)], offset);
    return moved;
}

std::vector<int> RotateSelection(std::vector<ModelObject>& models, const std::vector<int>& selection, Vec3 degrees) {
    const std::vector<int> turned = ValidSelection(models, selection);
    for (int k : turned) RotateModel(models[static_cast<size_t>(k)], degrees);
    return turned;
}

std::vector<int> ScaleSelection(std::vector<ModelObject>& models, const std::vector<int>& selection, float factor) {
    const std::vector<int> scaled = ValidSelection(models, selection);
    for (int k : scaled) {
        ModelObject& m = models[static_cast<size_t>(k)];
        const double product = static_cast<double>(m.scale) * static_cast<double>(factor);
        if (!(std::abs(product) <= static_cast<double>(std::numeric_limits<float>::max()))) continue;
        m.scale = product > 0.001 ? static_cast<float>(product) : 0.001f;
    }
    return scaled;
}

std::vector<int> CenterSelection(std::vector<ModelObject>& models, const std::vector<int>& selection) {
    const std::vector<int> centred = ValidSelection(models, selection);
    if (centred.empty()) return centred;
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int k : centred) {
        const ModelObject& m = models[static_cast<size_t>(k)];
        sx += m.posX;
        sy += m.posY;
        sz += m.posZ;
    }
    const double n = static_cast<double>(centred.size());
    const float mx = static_cast<float>(sx / n), my = static_cast<float>(sy / n), mz = static_cast<float>(sz / n);
    for (int k : centred) {
        ModelObject& m = models[static_cast<size_t>(k)];
        m.posX -= mx;
        m.posY -= my;
        m.posZ -= mz;
    }
    return centred;
}
