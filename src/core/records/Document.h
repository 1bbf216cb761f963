#pragma once
// The scene document with its history: the one entry point for edits of the scene.
//
//   Document document;
//   document.Edit("Move", [&](SceneDocument& s) { ...change s...; return true; });
//   document.Undo();                    // the scene as before the move, bit for bit
//   document.UndoName();                // "Move" while it can be undone
//
// Every step marks the mould out of date (a step that produces the mould marks it generated),
// and the document is modified until saved; undoing back to the saved state counts as clean.
// Interactive edits (a drag) change MutableScene() as the pointer moves and end with
// Commit("Move"): everything changed since the last step becomes one step.
//
// View state that is no edit of the design (selection by a click, the clipboard, a display mesh
// still to be uploaded) may be changed through MutableScene() without a step.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "records/GenerationState.h"
#include "records/Command.h"
#include "records/DocumentSubscription.h"
#include "records/SceneDocument.h"

class Document {
public:
    // Views (the viewport, the cards, the title, the menus) listen instead of being told by each
    // edit. Listeners run in the order they were added, after the change; one may stop listening
    // (its own or another's) while it runs. A listener must not edit the document.
    using Listener = std::function<void(DocumentChange)>;
    using Subscription = DocumentSubscription;
    [[nodiscard]] Subscription Listen(Listener listener);

    // How many steps Undo can go back; older ones are dropped.
    static constexpr std::size_t kDefaultHistoryLimit = 100;

    const SceneDocument& Scene() const { return scene_; }
    SceneDocument& MutableScene() { return scene_; }

    // Applies the command and records it (the redo steps are dropped). False when the command
    // changed nothing; nothing is then recorded.
    bool Execute(std::unique_ptr<Command> command);
    // A snapshot step: `change` edits the scene, returns false when it changed nothing. What was
    // changed in MutableScene() since the last step without one (a view's set-up, a tool's live
    // preview) becomes part of this step, as Commit(name) would record it; it stays pending when
    // `change` changed nothing.
    bool Edit(const std::string& name, const SnapshotCommand::Change& change);
    // The same for a change that cannot tell whether it changed anything (a tool that may find
    // every part already in place): a step only when the design differs afterwards.
    bool EditIfChanged(const std::string& name, const std::function<void(SceneDocument&)>& change);

    // Interactive edits: records what changed in MutableScene() since the last step as one step
    // named `name`. False (and no step) when the design did not change; the selection alone is
    // no step. A change in progress is committed before Execute, Undo and Redo.
    bool Commit(const std::string& name);
    // Puts back the state after the last step (a drag cancelled by Escape).
    void Revert();
    // A selection made by a click becomes the one Undo returns to.
    void KeepSelection() { baseline_.selection = scene_.selection; }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The name of the step Undo or Redo would take; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;
    bool Undo();
    bool Redo();
    std::size_t UndoDepth() const { return undo_.size(); }
    void SetHistoryLimit(std::size_t limit);

    // Whether the scene differs from the one last saved (or opened, or newly started).
    bool IsModified() const;
    // The scene as it stands is the saved one.
    void MarkSaved();
    // A change outside the history (the project's path or settings) makes the document modified
    // until the next MarkSaved.
    void MarkModified();
    // A new or opened project: the given scene, no history, clean, mould not generated.
    void Reset(SceneDocument scene = {});

    // Identifies the scene's state in the history: it changes with every step, undo and redo
    // (the autosave writes when it does).
    std::uint64_t StateSerial() const { return CurrentSerial(); }

    GenerationState Generation() const { return generation_; }
    void SetGeneration(GenerationState state) { generation_ = state; }

private:
    struct Step {
        std::unique_ptr<Command> command;
        std::uint64_t serial = 0;  // identifies the state after the step
    };
    void Record(std::unique_ptr<Command> command, bool producesMould);
    void Trim();
    void Notify(DocumentChange change);
    std::uint64_t CurrentSerial() const { return undo_.empty() ? baseSerial_ : undo_.back().serial; }

    SceneDocument scene_;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
    std::size_t limit_ = kDefaultHistoryLimit;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t baseSerial_ = 0;   // the state below the oldest kept step
    std::uint64_t savedSerial_ = 0;  // the state last saved
    bool modifiedOutsideHistory_ = false;
    SceneDocument baseline_;  // the scene after the last step, without the clipboard
    GenerationState generation_ = GenerationState::NotGenerated;
    std::shared_ptr<DocumentListenerTable> listeners_;
};
