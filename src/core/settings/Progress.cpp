/*
 * Maps a step's own 0..1 fraction into the current slice of the whole and passes it to the
 * observer. ProgressRange objects narrow that slice and restore it in reverse order of creation.
 */
#include "settings/Progress.h"

#include <algorithm>

void Progress::Report(double fraction, const std::string& text) {
    Observer copy;
    double overall = 0.0;
    std::string shown;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const double f = std::clamp(fraction, 0.0, 1.0);
        overall = rangeBegin + (rangeEnd - rangeBegin) * f;
        if (!text.empty()) lastText = text;
        shown = lastText;
        // The observer is copied under the lock and called after it is released; called inside, it
        // would deadlock on using Text() or SetRange().
        copy = observer;
    }
    lastFraction.store(overall);
    if (copy) copy(overall, shown);
}

void Progress::SetRange(double begin, double end) {
    std::lock_guard<std::mutex> lock(mutex);
    rangeBegin = std::clamp(begin, 0.0, 1.0);
    rangeEnd = std::clamp(std::max(begin, end), 0.0, 1.0);
}

ProgressRange::ProgressRange(Progress* p, double begin, double end) : progress(p) {
    if (!progress) return;
    {
        // Released before SetRange, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(progress->mutex);
        savedBegin = progress->rangeBegin;
        savedEnd = progress->rangeEnd;
    }
    // Nested ranges are relative to the enclosing one.
    const double span = savedEnd - savedBegin;
    // Inside 0.5..1, a nested 0..0.5 becomes 0.5..0.75.
    progress->SetRange(savedBegin + span * begin, savedBegin + span * end);
}

ProgressRange::~ProgressRange() {
    if (progress) progress->SetRange(savedBegin, savedEnd);
}
