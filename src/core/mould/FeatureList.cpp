#include "mould/FeatureList.h"

#include <cstdio>
#include <filesystem>

namespace {

std::string ParentName(const SceneDocument& document, int parentIndex) {
    if (parentIndex < 0 || static_cast<size_t>(parentIndex) >= document.models.size()) return {};
    const std::string file = std::filesystem::path(document.models[static_cast<size_t>(parentIndex)].path).filename().string();
    const std::string object = "Object " + std::to_string(parentIndex + 1);
    return file.empty() ? object : object + " (" + file + ")";
}

}  // namespace

std::vector<FeatureListEntry> ListFeatures(const SceneDocument& document) {
    std::vector<FeatureListEntry> entries;
    const FeatureSet& f = document.features;
    if (f.sprue.hasSprue) {
        FeatureListEntry e;
        e.kindName = "Sprue";
        e.position = {f.sprue.worldPosX, f.sprue.worldPosY, f.sprue.worldPosZ};
        if (!f.sprue.ipLabel.empty()) e.parent = "Injection point " + f.sprue.ipLabel;
        entries.push_back(e);
    }
    auto add = [&](FeatureKind kind, const char* name, int index, int parent, Vec3 position) {
        FeatureListEntry e;
        e.kind = kind;
        e.index = index;
        e.kindName = name;
        e.number = index + 1;
        e.parent = ParentName(document, parent);
        e.position = position;
        entries.push_back(e);
    };
    for (size_t i = 0; i < f.runnerPoints.size(); ++i) {
        const RunnerPoint& r = f.runnerPoints[i];
        add(FeatureKind::Runner, "Runner point", static_cast<int>(i), -1, {r.pointX, r.pointY, r.pointZ});
    }
    for (size_t i = 0; i < f.gates.size(); ++i) {
        const Gate& g = f.gates[i];
        add(FeatureKind::Gate, "Gate", static_cast<int>(i), g.parentIndex, {g.posX, g.posY, g.posZ});
    }
    for (size_t i = 0; i < f.vents.size(); ++i) {
        const Vent& v = f.vents[i];
        add(FeatureKind::Vent, "Vent", static_cast<int>(i), v.parentIndex, {v.posX, v.posY, v.posZ});
    }
    for (size_t i = 0; i < f.ejectors.size(); ++i) {
        const Ejector& e = f.ejectors[i];
        add(FeatureKind::Ejector, "Ejector", static_cast<int>(i), e.parentIndex, {e.posX, e.posY, e.posZ});
    }
    return entries;
}

std::string FeaturePositionText(Vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "X %.1f  Y %.1f  Z %.1f", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}
