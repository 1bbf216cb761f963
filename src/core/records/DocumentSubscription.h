#pragma once
// What a listener of the document is told, and the handle that keeps it listening. Small on
// purpose: windows hold a subscription without the document's headers.
#include <memory>
#include <utility>

// What changed, told after the change.
enum class DocumentChange {
    Step,   // an edit was recorded (Execute, Edit, Commit)
    Undo,
    Redo,
    Reset,  // a new or opened project
    Saved,  // saved, or modified outside the history: only the modified state changed
};

struct DocumentListenerTable;

// Listening lasts as long as the subscription: dropping or resetting it ends it, also when the
// document is gone first (a window destroyed after the document it showed).
class DocumentSubscription {
public:
    DocumentSubscription() = default;
    DocumentSubscription(std::weak_ptr<DocumentListenerTable> table, int id) : table_(std::move(table)), id_(id) {}
    DocumentSubscription(DocumentSubscription&& other) noexcept;
    DocumentSubscription& operator=(DocumentSubscription&& other) noexcept;
    DocumentSubscription(const DocumentSubscription&) = delete;
    DocumentSubscription& operator=(const DocumentSubscription&) = delete;
    ~DocumentSubscription() { Reset(); }
    void Reset();

private:
    std::weak_ptr<DocumentListenerTable> table_;
    int id_ = 0;
};
