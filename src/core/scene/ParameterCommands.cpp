/*
 * Wraps an edit of one parameter or one type choice in a command that the document executes. When
 * applied, a command records the state it found, returns false with the scene untouched if nothing
 * would change, and otherwise keeps the old and new states, so that undo and redo are plain
 * assignments. The last two functions make no step of their own: they write straight into the
 * scene they are given.
 */
#include "scene/ParameterCommands.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "records/Document.h"

namespace {

// Compares bit patterns because == would treat 0.0f and -0.0f as equal and a NaN as different from
// itself.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The parameter records are cheaper to keep than the scene to copy. An edit of one parameter may
// carry a follower along (the channel wall with the channel diameter): one step for both.
class ParameterCommand : public Command {
public:
    ParameterCommand(Param param, float value) : Command(ParameterStepName(param)), param_(param), value_(value) {}

    bool Apply(SceneDocument& scene) override {
        // Both snapshots start as the whole record, so after_ differs from it only in the edited
        // parameter and its followers, and Undo brings those back together.
        before_ = after_ = scene.parameters;
        if (SameBits(ParameterValue(before_, param_), value_)) return false;
        SetParameterFollowing(after_, param_, value_);
        scene.parameters = after_;
        return true;
    }
    void Undo(SceneDocument& scene) override { scene.parameters = before_; }
    void Redo(SceneDocument& scene) override { scene.parameters = after_; }

private:
    Param param_;
    float value_;
    MouldParameters before_;
    MouldParameters after_;
};

class TypeCommand : public Command {
public:
    TypeCommand(std::string section, std::string entry)
        : Command(TypeStepName(section)), section_(std::move(section)), after_(std::move(entry)) {}

    bool Apply(SceneDocument& scene) override {
        before_ = scene.featureTypes.Of(section_);
        if (before_ == after_) return false;
        // Only this section's choice is written, here and in Undo and Redo; the other sections
        // keep what they hold.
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
    // The entry found is stored, not the caller's spelling, so a name differing only in case still
    // equals the current choice in Apply and makes no step.
    return document.Execute(std::make_unique<TypeCommand>(section, *entry));
}

void SetSprueDraftForPoint(SceneDocument& scene, const InjectionPoint& point) {
    scene.parameters.sprueDraftAngle = InjectionTypeForY(point.y) == InjectionType::Axial ? 1.0f : 0.0f;
}

bool ApplyFeatureDefaults(const FixtureDefinition& fixture, SceneDocument& scene) {
    return ApplyFeatureDefaults(fixture, scene.parameters, scene.featureTypes);
}
