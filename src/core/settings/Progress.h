#pragma once
// The progress-and-cancel object that every long operation (reading, sewing, meshing,
// generation) takes. The operation reports a fraction and a text and asks whether to stop; the
// GUI maps it onto its progress dialog, the command-line tool prints it, tests record it.
// Safe to use from a worker thread: the observer runs on the reporting thread.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class Progress {
public:
    // Called on every Report with the overall fraction (0..1) and the current text.
    using Observer = std::function<void(double fraction, const std::string& text)>;

    Progress() = default;
    explicit Progress(Observer observer) : observer(std::move(observer)) {}
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void SetObserver(Observer o) {
        std::lock_guard<std::mutex> lock(mutex);
        observer = std::move(o);
    }

    // Reports a fraction within the current range (0..1 of the range) and a text; an empty text
    // keeps the last one.
    void Report(double fraction, const std::string& text = std::string());

    // Narrows later reports to [begin, end] of the whole (nested steps report 0..1 of their part).
    void SetRange(double begin, double end);

    void Cancel() { cancelled.store(true); }
    bool Cancelled() const { return cancelled.load(); }

    double Fraction() const { return lastFraction.load(); }
    std::string Text() const {
        std::lock_guard<std::mutex> lock(mutex);
        return lastText;
    }

private:
    friend class ProgressRange;
    mutable std::mutex mutex;
    Observer observer;
    std::string lastText;
    double rangeBegin = 0.0, rangeEnd = 1.0;
    std::atomic<double> lastFraction{0.0};
    std::atomic<bool> cancelled{false};
};

// Narrows a Progress to a part of its range for the lifetime of the object, then restores it.
class ProgressRange {
public:
    ProgressRange(Progress* progress, double begin, double end);
    ~ProgressRange();
    ProgressRange(const ProgressRange&) = delete;
    ProgressRange& operator=(const ProgressRange&) = delete;

private:
    Progress* progress;
    double savedBegin = 0.0, savedEnd = 1.0;
    friend class Progress;
};

// The same for an operation run without a Progress (a null pointer): never cancelled, reports
// go nowhere.
inline bool Cancelled(const Progress* progress) { return progress && progress->Cancelled(); }
inline void Report(Progress* progress, double fraction, const std::string& text = std::string()) {
    if (progress) progress->Report(fraction, text);
}
