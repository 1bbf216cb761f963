#pragma once
// An edit of the scene document: a named step that applies itself and can take itself back
// exactly. Hand commands to `Document::Execute`; never change the scene's records directly.
//
// Two ways to write one:
//  - `SnapshotCommand` (most edits): give a name and a function that changes the scene. The
//    command keeps the scene as it was before and after the change; undo and redo put those
//    states back bit for bit. Solids are kernel handles and meshes shared buffers, so a state
//    costs the small records only (placements, feature lists, selection).
//  - a class of your own derived from `Command` when a step is cheaper to describe than to copy.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "records/SceneDocument.h"

class Command {
public:
    explicit Command(std::string name) : name_(std::move(name)) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // The name the Edit menu shows after "Undo " and "Redo " ("Move", "Place Gate").
    const std::string& Name() const { return name_; }

    // First run. False when nothing changed: the document then records no step.
    virtual bool Apply(SceneDocument& scene) = 0;
    // Takes the step back; called only after Apply succeeded (or after Redo).
    virtual void Undo(SceneDocument& scene) = 0;
    // Applies the step again after Undo.
    virtual void Redo(SceneDocument& scene) = 0;
    // True for the step that puts a freshly generated mould into the scene: the mould is then
    // up to date. Every other step leaves it out of date.
    virtual bool ProducesMould() const { return false; }

private:
    std::string name_;
};

// The scene state a step restores. The clipboard is not part of it: undo never changes what a
// later Paste inserts.
SceneDocument SceneSnapshot(const SceneDocument& scene);
// Puts a snapshot back, keeping the clipboard.
void RestoreSnapshot(SceneDocument& scene, const SceneDocument& snapshot);

class SnapshotCommand : public Command {
public:
    // `change` edits the scene and returns false when it changed nothing (the scene must then be
    // as it was; no step is recorded).
    using Change = std::function<bool(SceneDocument&)>;
    SnapshotCommand(std::string name, Change change, bool producesMould = false)
        : Command(std::move(name)), change_(std::move(change)), producesMould_(producesMould) {}
    // A step that already happened (an interactive drag): `before` is the state at its start,
    // the scene as it stands is the state after.
    SnapshotCommand(std::string name, SceneDocument before)
        : Command(std::move(name)), before_(std::move(before)) {}

    bool Apply(SceneDocument& scene) override;
    void Undo(SceneDocument& scene) override { RestoreSnapshot(scene, *before_); }
    void Redo(SceneDocument& scene) override { RestoreSnapshot(scene, after_); }
    bool ProducesMould() const override { return producesMould_; }

private:
    Change change_;
    bool producesMould_ = false;
    std::optional<SceneDocument> before_;
    SceneDocument after_;
};

// Gives every object in the scene that has none (or shares its id with another, as a fresh copy
// does) an id of its own. The document calls it after each step.
void AssignObjectIds(SceneDocument& scene);
