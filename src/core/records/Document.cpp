/*
 * Keeps the scene, the list of steps taken and the list of steps undone, and tells listeners after
 * a change. Execute, Edit and Commit all end in Record, which refreshes the baseline, drops the
 * redo steps and gives the new step a serial. Changes made straight to the scene count as pending
 * while its design differs from the baseline; Execute, Undo and Redo first turn them into a step.
 * The modified state comes from comparing serials, not scenes.
 */
#include "records/Document.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <utility>

namespace {

// Ids start at 1 because 0 stands for an object that has none yet.
std::uint64_t NewObjectId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

}  // namespace

// The first holder of an id keeps it, halves before models; ids 7, 7, 0 leave the first alone and
// renumber the other two.
void AssignObjectIds(SceneDocument& scene) {
    std::unordered_set<std::uint64_t> seen;
    for (auto* list : {&scene.halves, &scene.models}) {
        for (ModelObject& object : *list) {
            // A copy (paste, pattern) arrives with its source's id and gets its own.
            if (object.id == 0 || !seen.insert(object.id).second) {
                object.id = NewObjectId();
                // Entered as well, so that a later object already carrying this number is
                // renumbered in turn.
                seen.insert(object.id);
            }
        }
    }
}

SceneDocument SceneSnapshot(const SceneDocument& scene) {
    SceneDocument snapshot = scene;
    snapshot.clipboard.clear();
    return snapshot;
}

void RestoreSnapshot(SceneDocument& scene, const SceneDocument& snapshot) {
    // Set aside first, since the assignment below would replace it with the snapshot's emptied
    // one.
    std::vector<ClipboardEntry> clipboard = std::move(scene.clipboard);
    scene = snapshot;
    scene.clipboard = std::move(clipboard);
}

// With `before_` already set, the change has happened and only the state after it is taken;
// otherwise the change runs here, between the two snapshots.
bool SnapshotCommand::Apply(SceneDocument& scene) {
    if (!before_) {
        before_ = SceneSnapshot(scene);
        if (!change_ || !change_(scene)) {
            before_.reset();
            return false;
        }
    }
    // Ids are given before the snapshot, so Redo brings back objects with the same ids.
    AssignObjectIds(scene);
    after_ = SceneSnapshot(scene);
    return true;
}

bool Document::Execute(std::unique_ptr<Command> command) {
    if (!command) return false;
    // Pending changes become a step of their own, which stays even when the command then changes
    // nothing.
    Commit("Edit");
    if (!command->Apply(scene_)) return false;
    const bool producesMould = command->ProducesMould();
    Record(std::move(command), producesMould);
    Notify(DocumentChange::Step);
    return true;
}

// With nothing pending this is a plain snapshot step. Otherwise the change runs directly on the
// scene and Commit records the whole difference from the baseline.
bool Document::Edit(const std::string& name, const SnapshotCommand::Change& change) {
    if (SameDesign(scene_, baseline_)) return Execute(std::make_unique<SnapshotCommand>(name, change));
    // Pending changes and this one are one step, from the state after the last step.
    if (!change || !change(scene_)) return false;
    return Commit(name);
}

bool Document::EditIfChanged(const std::string& name, const std::function<void(SceneDocument&)>& change) {
    return Edit(name, [&change](SceneDocument& scene) {
        const SceneDocument before = SceneSnapshot(scene);
        if (change) change(scene);
        if (!SameDesign(before, scene)) return true;
        RestoreSnapshot(scene, before);  // a selection change alone is put back with no step
        return false;
    });
}

bool Document::Commit(const std::string& name) {
    if (SameDesign(scene_, baseline_)) return false;
    // Moving the baseline out is fine only because Record fills it again.
    auto command = std::make_unique<SnapshotCommand>(name, std::move(baseline_));
    command->Apply(scene_);  // keeps the state after; the change itself already happened
    Record(std::move(command), false);
    Notify(DocumentChange::Step);
    return true;
}

void Document::Revert() { RestoreSnapshot(scene_, baseline_); }

void Document::Record(std::unique_ptr<Command> command, bool producesMould) {
    AssignObjectIds(scene_);
    baseline_ = SceneSnapshot(scene_);
    redo_.clear();
    // Serials are not reused: after Reset gives 1, a step gets 2, undoing it returns to 1, and a
    // different edit gets 3, so it can't be mistaken for the undone state.
    undo_.push_back(Step{std::move(command), nextSerial_++});
    generation_ = producesMould ? GenerationState::Generated : AfterSceneEdit(generation_);
    Trim();
}

void Document::Trim() {
    while (undo_.size() > limit_) {
        // The dropped step's result becomes the floor of the history, so undoing every kept step
        // still reports the right serial.
        baseSerial_ = undo_.front().serial;
        undo_.pop_front();
    }
}

void Document::SetHistoryLimit(std::size_t limit) {
    limit_ = limit;
    Trim();
}

std::string Document::UndoName() const { return undo_.empty() ? std::string() : undo_.back().command->Name(); }
std::string Document::RedoName() const { return redo_.empty() ? std::string() : redo_.back().command->Name(); }

bool Document::Undo() {
    // A pending change is recorded first and is then the step taken back.
    Commit("Edit");
    if (undo_.empty()) return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    step.command->Undo(scene_);
    baseline_ = SceneSnapshot(scene_);
    // Whatever the step was, the halves shown no longer follow from a run on this scene.
    generation_ = AfterSceneEdit(generation_);
    redo_.push_back(std::move(step));
    Notify(DocumentChange::Undo);
    return true;
}

bool Document::Redo() {
    // If this records a step, Record has cleared the redo list and the call returns false.
    Commit("Edit");
    if (redo_.empty()) return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    step.command->Redo(scene_);
    baseline_ = SceneSnapshot(scene_);
    generation_ = AfterSceneEdit(generation_);
    undo_.push_back(std::move(step));
    Notify(DocumentChange::Redo);
    return true;
}

bool Document::IsModified() const { return modifiedOutsideHistory_ || CurrentSerial() != savedSerial_; }

void Document::MarkSaved() {
    savedSerial_ = CurrentSerial();
    modifiedOutsideHistory_ = false;
    Notify(DocumentChange::Saved);
}

void Document::MarkModified() {
    modifiedOutsideHistory_ = true;
    Notify(DocumentChange::Saved);
}

void Document::Reset(SceneDocument scene) {
    std::vector<ClipboardEntry> clipboard = std::move(scene_.clipboard);
    scene_ = std::move(scene);
    scene_.clipboard = std::move(clipboard);
    AssignObjectIds(scene_);
    baseline_ = SceneSnapshot(scene_);
    undo_.clear();
    redo_.clear();
    // The new scene gets a fresh serial that is also the saved one, so the document starts
    // unmodified.
    baseSerial_ = savedSerial_ = nextSerial_++;
    modifiedOutsideHistory_ = false;
    generation_ = GenerationState::NotGenerated;
    Notify(DocumentChange::Reset);
}

struct DocumentListenerTable {
    std::vector<std::pair<int, Document::Listener>> entries;
    int next = 1;
    bool Has(int id) const {
        return std::any_of(entries.begin(), entries.end(), [id](const auto& entry) { return entry.first == id; });
    }
};

DocumentSubscription::DocumentSubscription(DocumentSubscription&& other) noexcept
    : table_(std::move(other.table_)), id_(other.id_) {
    // Ids are handed out from 1, so 0 matches no entry.
    other.id_ = 0;
}

DocumentSubscription& DocumentSubscription::operator=(DocumentSubscription&& other) noexcept {
    if (this != &other) {
        Reset();
        table_ = std::move(other.table_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void DocumentSubscription::Reset() {
    // The lock fails once the document, which owns the table, is gone; there is then nothing to
    // remove.
    if (const std::shared_ptr<DocumentListenerTable> table = table_.lock()) {
        auto& entries = table->entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(), [this](const auto& e) { return e.first == id_; }),
                      entries.end());
    }
    table_.reset();
    id_ = 0;
}

Document::Subscription Document::Listen(Listener listener) {
    if (!listeners_) listeners_ = std::make_shared<DocumentListenerTable>();
    const int id = listeners_->next++;
    listeners_->entries.emplace_back(id, std::move(listener));
    return Subscription(listeners_, id);
}

void Document::Notify(DocumentChange change) {
    if (!listeners_) return;
    // A copy, so a listener that stops listening (a view closing) does not disturb the loop; one
    // removed by an earlier listener is not called.
    const std::shared_ptr<DocumentListenerTable> table = listeners_;
    const std::vector<std::pair<int, Listener>> entries = table->entries;
    for (const auto& [id, listener] : entries)
        if (table->Has(id) && listener) listener(change);
}
