#pragma once
// Connects the modelling kernel's progress reporting to a Progress: the kernel's fraction goes to
// Report (within the Progress's current range) and the kernel stops at its next check once the
// Progress is cancelled.
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressRange.hxx>
#include <Standard_Handle.hxx>

class Progress;

class KernelProgressIndicator : public Message_ProgressIndicator {
public:
    explicit KernelProgressIndicator(Progress* progress) : progress(progress) {}
    Standard_Boolean UserBreak() override;
    void Show(const Message_ProgressScope& scope, const Standard_Boolean force) override;

private:
    Progress* progress;
};

// A kernel progress range reporting to `progress`; an empty range when it is null. Keep `holder`
// alive while the kernel step runs.
Message_ProgressRange KernelProgressRange(Progress* progress, Handle(KernelProgressIndicator) & holder);
