/*
 * Flattens a live scene into the plain record a project file is written from, copying each part's
 * path, placement, unit and quality, then the parameters, mould and sprue, and leaving the
 * remaining features to FeatureListsFromScene.
 */
#include "project/ProjectScene.h"

#include "project/ProjectFile.h"
#include "records/SceneDocument.h"

ProjectData ProjectFromScene(const SceneDocument& document, const std::string& fixturePath) {
    ProjectData data;
    data.fixture = fixturePath;
    for (const ModelObject& model : document.models) {
        ObjectPlacement entry;
        entry.path = model.path;
        entry.placement = model.placement;
        entry.unit = model.meshUnit;
        entry.quality = model.meshQuality;
        data.objects.push_back(entry);
    }
    data.parameters = document.parameters;
    data.mould = document.mould;
    const FeatureSet& f = document.features;
    data.sprue = f.sprue;
    // The copied sprue may carry injection point values of its own, so they are reset before the
    // selection is looked at.
    data.sprue.ipLabel.clear();
    data.sprue.ipType = InjectionType::Radial;
    data.sprue.ipX = data.sprue.ipY = data.sprue.ipZ = 0.0f;
    if (f.selectedInjectionPoint) {
        const InjectionPoint& ip = *f.selectedInjectionPoint;
        data.sprue.ipLabel = ip.label;
        data.sprue.ipType = InjectionTypeForY(ip.y);
        data.sprue.ipX = ip.x;
        data.sprue.ipY = ip.y;
        data.sprue.ipZ = ip.z;
    }
    FeatureListsFromScene(f, data);
    return data;
}
