/*
 * Forwards the kernel's progress position to a Progress and hands its cancelled state back as the
 * break request.
 */
#include "import/KernelProgress.h"

#include "settings/Progress.h"

Standard_Boolean KernelProgressIndicator::UserBreak() { return progress && progress->Cancelled(); }

void KernelProgressIndicator::Show(const Message_ProgressScope&, const Standard_Boolean) {
    if (progress) progress->Report(GetPosition());
}

Message_ProgressRange KernelProgressRange(Progress* progress, Handle(KernelProgressIndicator) & holder) {
    if (!progress) return Message_ProgressRange();
    // The caller holds the handle because the indicator must outlive the use of the returned
    // range.
    holder = new KernelProgressIndicator(progress);
    return holder->Start();
}
