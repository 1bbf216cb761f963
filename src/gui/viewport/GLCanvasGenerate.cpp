// Generate Mould and the export of the halves, as the viewport runs them: the core does the
// work on a worker thread while this thread keeps the progress dialog alive and shows the
// messages in order; results are applied and uploaded here, on the GUI thread.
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
#include "mould/StlExport.h"
#include "mould/Generation.h"
#include "settings/Progress.h"
#include "widgets/Messages.h"
#include "viewport/GLCanvas.h"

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

GenerationRun GLCanvas::Generate() {
    // Refused before the progress dialog opens, which has no steps to show then.
    if (const char* refusal = GenerationPrecondition(document)) {
        ShowMessage(refusal, kGenerateCaption, wxOK | wxICON_WARNING, this);
        return GenerationRun::NotRun;
    }
    // The results are uploaded to the GPU at the end.
    if (MakeCurrent()) InitGLOnce();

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
            ShowMessage(message.text, kGenerateCaption, wxOK | IconOf(message.severity), this);
        messages.clear();
    };

    EventQueue queue;
    GenerationCallbacks callbacks;
    Progress progress;  // the kernel's fraction inside each cut, and Cancel
    callbacks.onProgress = [&](int count, int, const std::string& text) {
        if (cancelGenerationAt && cancelGenerationAt(text)) progress.Cancel();
        queue.Push(ProgressEvent{count, text});
    };
    callbacks.onMessage = [&queue](const GenerationMessage& message) { queue.Push(message); };
    const MouldParameters parameters = CurrentParameters();
    GenerationOptions options;
    options.sequential = sequentialGeneration;
    options.progress = &progress;

    GenerationOutcome outcome;
    lastFailedItems.clear();
    std::atomic<bool> finished{false};
    // The document is only read while the worker runs: the modal dialog keeps the user from
    // editing it, and paints only read it.
    std::thread worker([&] {
        try {
            outcome = GenerateMould(document, parameters, callbacks, options);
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
                    lastFailedItems.emplace_back(messages.back().item, messages.back().itemIndex);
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
        ShowMessage(kGenerationCancelled, kGenerateCaption, wxOK | wxICON_INFORMATION, this);
        return GenerationRun::NotRun;
    }
    if (!outcome.reachedEnd) {
        closeDialogAndShowMessages();
        return GenerationRun::NotRun;
    }
    // The results enter the scene as one step that can be undone like any edit. The halves that
    // were cut are shown even after a failure, so the user can see what came out; the closing
    // warning (the last message above) says what is missing.
    sceneHistory.Execute(std::make_unique<SnapshotCommand>(
        "Generate Mould",
        [&outcome](SceneDocument& scene) {
            bool any = false;
            for (const HalfOutcome& half : outcome.halves) any = any || half.processed;
            ApplyGenerationOutcome(scene, outcome);
            return any;
        },
        true));
    // A run with failures keeps the halves it cut but is not a generated mould.
    sceneHistory.SetGeneration(outcome.failures > 0 ? GenerationState::GeneratedWithFailures
                                                    : GenerationState::Generated);
    closeDialogAndShowMessages();
    Refresh();
    if (outcome.failures > 0) return GenerationRun::WithFailures;
    ShowMessage(GenerationClosingText(outcome), kGenerateCaption, wxOK | wxICON_INFORMATION, this);
    return GenerationRun::Generated;
}

void GLCanvas::ExportHalvesStl(const std::string& pathA, const std::string& pathB, double chordError) {
    RunExport([&](const std::function<void(const ExportMessage&)>& onMessage, Progress* progress) {
        ::ExportHalvesStl(document, pathA, pathB, chordError, onMessage, progress);
    });
}

void GLCanvas::ExportHalvesThreeMf(const std::string& pathA, const std::string& pathB, double chordError) {
    RunExport([&](const std::function<void(const ExportMessage&)>& onMessage, Progress* progress) {
        ::ExportHalvesThreeMf(document, pathA, pathB, chordError, onMessage, progress);
    });
}

void GLCanvas::ExportHalves(const std::string& pathA, const std::string& pathB) {
    RunExport([&](const std::function<void(const ExportMessage&)>& onMessage, Progress* progress) {
        ::ExportHalves(document, pathA, pathB, onMessage, progress);
    });
}

void GLCanvas::RunExport(
    const std::function<void(const std::function<void(const ExportMessage&)>&, Progress*)>& exportHalves) {
    // A writer takes seconds on a cut half: it runs on a worker behind a progress dialog with
    // Cancel, and its messages are shown once it is done. A cancelled export writes nothing.
    std::vector<ExportMessage> messages;
    std::mutex mutex;
    std::atomic<bool> finished{false};
    Progress progress([this, &progress](double, const std::string& text) {
        if (cancelExportAt && cancelExportAt(text)) progress.Cancel();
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
            exportHalves(keep, &progress);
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
        ShowMessage(message.text, message.caption, wxOK | IconOf(message.severity), this);
}
