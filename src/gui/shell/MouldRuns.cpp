// Generate Mould and the export of the halves behind progress dialogs: the session does the work
// on a worker thread while this thread keeps the dialog alive and shows the messages in order;
// the outcome is applied here, on the GUI thread.
#include "shell/MouldRuns.h"

#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "mould/Export.h"
#include "mould/Generation.h"
#include "project/ProjectSession.h"
#include "settings/Progress.h"
#include "widgets/Messages.h"

namespace {

long IconOf(MessageSeverity severity) {
    switch (severity) {
        case MessageSeverity::Information:
            return wxICON_INFORMATION;
        case MessageSeverity::Warning:
            return wxICON_WARNING;
        case MessageSeverity::Error:
            return wxICON_ERROR;
    }
    return wxICON_WARNING;
}

struct ProgressEvent {
    int count;
    std::string text;
};

// Events from the worker, taken by the GUI thread in the order they were made.
class EventQueue {
public:
    void Push(std::variant<ProgressEvent, GenerationMessage> event) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::move(event));
    }
    bool Pop(std::variant<ProgressEvent, GenerationMessage>& event) {
        std::lock_guard<std::mutex> lock(mutex);
        if (events.empty()) return false;
        event = std::move(events.front());
        events.pop_front();
        return true;
    }

private:
    std::mutex mutex;
    std::deque<std::variant<ProgressEvent, GenerationMessage>> events;
};

}  // namespace

namespace {

// One Generate Mould run behind its progress dialog. The messages of the run are shown once the
// dialog is closed, so none of them opens under it or leaves it standing at "Done.".
class GenerationProgress {
public:
    GenerationProgress(int total, wxWindow* parent)
        : total_(total),
          parent_(parent),
          dialog_(std::make_unique<wxProgressDialog>(
              "Generating Mould", "Initialising...", total, nullptr,
              wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH | wxPD_CAN_ABORT)) {}

    // Runs the generation on a worker while this thread keeps the dialog alive and collects the
    // messages (and the items they name) in the order they were made.
    GenerationOutcome Run(ProjectSession& session, const MouldRunHooks& hooks,
                          std::vector<std::pair<FailedItemKind, int>>& failedItems) {
        const GenerationCallbacks callbacks = Callbacks(hooks);
        GenerationOptions options;
        options.sequential = hooks.sequential;
        options.progress = &progress_;

        GenerationOutcome outcome;
        failedItems.clear();
        std::atomic<bool> finished{false};
        // The document is only read while the worker runs: the modal dialog keeps the user from
        // editing it, and paints only read it.
        std::thread worker([&] {
            outcome = RunGuarded(session, callbacks, options);
            finished = true;
        });
        while (!finished) {
            Drain(failedItems);
            Update();
            wxMilliSleep(15);
        }
        worker.join();
        Drain(failedItems);
        return outcome;
    }

    void CloseAndShowMessages() {
        dialog_.reset();
        for (const GenerationMessage& message : messages_)
            ShowMessage(message.text, kGenerateCaption, wxOK | IconOf(message.severity), parent_);
        messages_.clear();
    }

private:
    GenerationCallbacks Callbacks(const MouldRunHooks& hooks) {
        GenerationCallbacks callbacks;
        callbacks.onProgress = [this, &hooks](int count, int, const std::string& text) {
            if (hooks.cancelGenerationAt && hooks.cancelGenerationAt(text)) progress_.Cancel();
            queue_.Push(ProgressEvent{count, text});
        };
        callbacks.onMessage = [this](const GenerationMessage& message) { queue_.Push(message); };
        return callbacks;
    }

    // On the worker: a failure that escapes the session stops the run with a warning.
    GenerationOutcome RunGuarded(ProjectSession& session, const GenerationCallbacks& callbacks,
                                 const GenerationOptions& options) {
        try {
            return session.RunGeneration(callbacks, options);
        } catch (const std::exception& failure) {
            queue_.Push(GenerationMessage{std::string("Mould generation stopped: ") + failure.what(),
                                          MessageSeverity::Warning});
        } catch (...) {
            queue_.Push(
                GenerationMessage{"Mould generation stopped: the modelling kernel failed.", MessageSeverity::Warning});
        }
        return GenerationOutcome{};
    }

    // The bar stands at the larger of the step count and the kernel's fraction, short of the
    // maximum, which would hide the dialog early.
    void Update() {
        const int kernel = static_cast<int>(progress_.Fraction() * total_);
        if (!dialog_->Update(std::min(std::max(count_, kernel), total_ - 1), text_)) progress_.Cancel();
    }

    void Drain(std::vector<std::pair<FailedItemKind, int>>& failedItems) {
        std::variant<ProgressEvent, GenerationMessage> event;
        while (queue_.Pop(event)) {
            if (const auto* step = std::get_if<ProgressEvent>(&event)) {
                count_ = step->count;
                text_ = wxString::FromUTF8(step->text);
                Update();
            } else if (!progress_.Cancelled()) {
                messages_.push_back(std::get<GenerationMessage>(event));
                if (messages_.back().item != FailedItemKind::None)
                    failedItems.emplace_back(messages_.back().item, messages_.back().itemIndex);
            }
        }
    }

    const int total_;
    wxWindow* const parent_;
    std::unique_ptr<wxProgressDialog> dialog_;
    std::vector<GenerationMessage> messages_;
    EventQueue queue_;
    Progress progress_;  // the kernel's fraction inside each cut, and Cancel
    int count_ = 0;
    wxString text_ = "Initialising...";
};

// The outcome enters the scene, and the run's messages and closing note are shown.
GenerationRun FinishGeneration(ProjectSession& session, const GenerationOutcome& outcome,
                               GenerationProgress& run, wxWindow* parent) {
    if (outcome.cancelled) {
        run.CloseAndShowMessages();
        ShowMessage(kGenerationCancelled, kGenerateCaption, wxOK | wxICON_INFORMATION, parent);
        return GenerationRun::NotRun;
    }
    if (!outcome.reachedEnd) {
        run.CloseAndShowMessages();
        return GenerationRun::NotRun;
    }
    // The results enter the scene as one step that can be undone like any edit; the halves that
    // were cut are shown even after a failure, and the closing warning (the last message above)
    // says what is missing.
    session.ApplyGeneration(outcome);
    run.CloseAndShowMessages();
    if (outcome.failures > 0) return GenerationRun::WithFailures;
    ShowMessage(GenerationClosingText(outcome), kGenerateCaption, wxOK | wxICON_INFORMATION, parent);
    return GenerationRun::Generated;
}

}  // namespace

GenerationRun RunGenerationWithProgress(ProjectSession& session, const MouldRunHooks& hooks, wxWindow* parent,
                                        std::vector<std::pair<FailedItemKind, int>>& failedItems) {
    const SceneDocument& document = session.Scene();
    // Refused before the progress dialog opens, which has no steps to show then.
    if (const char* refusal = GenerationPrecondition(document)) {
        ShowMessage(refusal, kGenerateCaption, wxOK | wxICON_WARNING, parent);
        return GenerationRun::NotRun;
    }
    GenerationProgress run(GenerationStepTotal(document), parent);
    const GenerationOutcome outcome = run.Run(session, hooks, failedItems);
    return FinishGeneration(session, outcome, run, parent);
}

void RunExportWithProgress(const ProjectSession& session, HalfFileKind kind, const std::string& pathA,
                           const std::string& pathB, double chordError, const MouldRunHooks& hooks, wxWindow* parent) {
    // A writer takes seconds on a cut half: it runs on a worker behind a progress dialog with
    // Cancel, and its messages are shown once it is done. A cancelled export writes nothing.
    std::vector<ExportMessage> messages;
    std::mutex mutex;
    std::atomic<bool> finished{false};
    Progress progress([&hooks, &progress](double, const std::string& text) {
        if (hooks.cancelExportAt && hooks.cancelExportAt(text)) progress.Cancel();
    });
    auto dialog = std::make_unique<wxProgressDialog>(
        "Exporting Mould", "Writing the mould halves...", 100, nullptr,
        wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH | wxPD_CAN_ABORT);
    std::thread worker([&] {
        auto keep = [&](const ExportMessage& message) {
            std::lock_guard<std::mutex> lock(mutex);
            messages.push_back(message);
        };
        try {
            session.Export(kind, pathA, pathB, chordError, keep, &progress);
        } catch (const std::exception& failure) {
            keep({std::string("Export stopped: ") + failure.what(), "Export Failed", MessageSeverity::Error});
        } catch (...) {
            keep({"Export stopped: the modelling kernel failed.", "Export Failed", MessageSeverity::Error});
        }
        finished = true;
    });
    bool cancelShown = false;
    while (!finished) {
        if (!progress.Cancelled()) {
            const std::string text = progress.Text();
            if (!dialog->Pulse(text.empty() ? wxString("Writing the mould halves...") : wxString::FromUTF8(text + "...")))
                progress.Cancel();
        } else if (!cancelShown) {
            // The writer stops at its next check; until then the dialog says what it waits for.
            dialog->Pulse("Cancelling: no file will be written...");
            cancelShown = true;
        }
        wxMilliSleep(30);
    }
    worker.join();
    dialog.reset();
    for (const ExportMessage& message : messages)
        ShowMessage(message.text, message.caption, wxOK | IconOf(message.severity), parent);
}
