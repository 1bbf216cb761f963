#include "scene/ParameterCommands.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "records/Document.h"

namespace {

// The parameters are cheaper to describe than the scene to copy. A parameter that follows the
// one set (the channel wall, the diameter) moves in the same step.
class ParameterCommand : public Command {
public:
    ParameterCommand(Param param, float value) : Command(ParameterStepName(param)), param_(param), value_(value) {}

    bool Apply(SceneDocument& scene) override {
        before_ = scene.parameters;
        const float now = ParameterValue(before_, param_);
        if (std::bit_cast<std::uint32_t>(now) == std::bit_cast<std::uint32_t>(value_)) return false;
        SetParameterFollowing(scene.parameters, param_, value_);
        after_ = scene.parameters;
        return true;
    }
    void Undo(SceneDocument& scene) override { scene.parameters = before_; }
    void Redo(SceneDocument& scene) override { scene.parameters = after_; }

private:
    Param param_;
    float value_;
    MouldParameters before_, after_;
};

class TypeCommand : public Command {
public:
    TypeCommand(std::string section, std::string entry)
        : Command(TypeStepName(section)), section_(std::move(section)), after_(std::move(entry)) {}

    bool Apply(SceneDocument& scene) override {
        before_ = scene.featureTypes.Of(section_);
        if (before_ == after_) return false;
        scene.featureTypes.Of(section_) = after_;
        return true;
    }
    void Undo(SceneDocument& scene) override { scene.featureTypes.Of(section_) = before_; }
    void Redo(SceneDocument& scene) override { scene.featureTypes.Of(section_) = after_; }

private:
    std::string section_;
    std::string before_;
    std::string after_;
};

}  // namespace

bool SetParameter(Document& document, Param param, float value) {
    return document.Execute(std::make_unique<ParameterCommand>(param, value));
}

bool SetFeatureType(Document& document, const std::string& section, const std::string& name) {
    const std::optional<std::string> entry = TypeEntryNamed(section, name);
    if (!entry) return false;
    return document.Execute(std::make_unique<TypeCommand>(section, *entry));
}

void SetSprueDraftForPoint(SceneDocument& scene, const InjectionPoint& point) {
    scene.parameters.sprueDraftAngle = InjectionTypeForY(point.y) == InjectionType::Axial ? 1.0f : 0.0f;
}

bool ApplyFeatureDefaults(const FixtureDefinition& fixture, SceneDocument& scene) {
    return ApplyFeatureDefaults(fixture, scene.parameters, scene.featureTypes);
}
