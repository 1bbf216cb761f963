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

GenerationRun RunGenerationWithProgress(ProjectSession& session, const MouldRunHooks& hooks, wxWindow* parent,
                                        std::vector<std::pair<FailedItemKind, int>>& failedItems) {
    const SceneDocument& document = session.Scene();
    // Refused before the progress dialog opens, which has no steps to show then.
    if (const char* refusal = GenerationPrecondition(document)) {
        ShowMessage(refusal, kGenerateCaption, wxOK | wxICON_WARNING, parent);
        return GenerationRun::NotRun;
    }

    const int total = GenerationStepTotal(document);
    // The messages of the run are shown once the progress dialog is closed, so none of them
    // opens under it or leaves it standing at "Done.".
    auto dialog = std::make_unique<wxProgressDialog>(
        "Generating Mould", "Initialising...", total, nullptr,
        wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH | wxPD_CAN_ABORT);
    std::vector<GenerationMessage> messages;
    auto closeDialogAndShowMessages = [&] {
        dialog.reset();
        for (const GenerationMessage& message : messages)
            ShowMessage(message.text, kGenerateCaption, wxOK | IconOf(message.severity), parent);
        messages.clear();
    };

    EventQueue queue;
    GenerationCallbacks callbacks;
    Progress progress;  // the kernel's fraction inside each cut, and Cancel
    callbacks.onProgress = [&](int count, int, const std::string& text) {
        if (hooks.cancelGenerationAt && hooks.cancelGenerationAt(text)) progress.Cancel();
        queue.Push(ProgressEvent{count, text});
    };
    callbacks.onMessage = [&queue](const GenerationMessage& message) { queue.Push(message); };
    GenerationOptions options;
    options.sequential = hooks.sequential;
    options.progress = &progress;

    GenerationOutcome outcome;
    failedItems.clear();
    std::atomic<bool> finished{false};
    // The document is only read while the worker runs: the modal dialog keeps the user from
    // editing it, and paints only read it.
    std::thread worker([&] {
        try {
            outcome = session.RunGeneration(callbacks, options);
        } catch (const std::exception& failure) {
            queue.Push(GenerationMessage{std::string("Mould generation stopped: ") + failure.what(),
                                         MessageSeverity::Warning});
        } catch (...) {
            queue.Push(
                GenerationMessage{"Mould generation stopped: the modelling kernel failed.", MessageSeverity::Warning});
        }
        finished = true;
    });

    int count = 0;
    wxString text = "Initialising...";
    // The bar stands at the larger of the step count and the kernel's fraction, short of the
    // maximum, which would hide the dialog early.
    auto update = [&] {
        const int kernel = static_cast<int>(progress.Fraction() * total);
        if (!dialog->Update(std::min(std::max(count, kernel), total - 1), text)) progress.Cancel();
    };
    auto drain = [&] {
        std::variant<ProgressEvent, GenerationMessage> event;
        while (queue.Pop(event)) {
            if (const auto* step = std::get_if<ProgressEvent>(&event)) {
                count = step->count;
                text = wxString::FromUTF8(step->text);
                update();
            } else if (!progress.Cancelled()) {
                messages.push_back(std::get<GenerationMessage>(event));
                if (messages.back().item != FailedItemKind::None)
                    failedItems.emplace_back(messages.back().item, messages.back().itemIndex);
            }
        }
    };
    while (!finished) {
        drain();
        update();
        wxMilliSleep(15);
    }
    worker.join();
    drain();

    if (outcome.cancelled) {
        closeDialogAndShowMessages();
        ShowMessage(kGenerationCancelled, kGenerateCaption, wxOK | wxICON_INFORMATION, parent);
        return GenerationRun::NotRun;
    }
    if (!outcome.reachedEnd) {
        closeDialogAndShowMessages();
        return GenerationRun::NotRun;
    }
    // The results enter the scene as one step that can be undone like any edit; the halves that
    // were cut are shown even after a failure, and the closing warning (the last message above)
    // says what is missing.
    session.ApplyGeneration(outcome);
    closeDialogAndShowMessages();
    if (outcome.failures > 0) return GenerationRun::WithFailures;
    ShowMessage(GenerationClosingText(outcome), kGenerateCaption, wxOK | wxICON_INFORMATION, parent);
    return GenerationRun::Generated;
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
