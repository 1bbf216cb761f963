// Generate Mould and the export of the halves, as the viewport runs them: the core does the
// work on a worker thread while this thread keeps the progress dialog alive and shows the
// messages in order; results are applied and uploaded here, on the GUI thread.
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

#include "mould/Export.h"
#include "mould/StlExport.h"
#include "mould/Generation.h"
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

bool GLCanvas::Generate() {
    // Refused before the progress dialog opens, which has no steps to show then.
    if (const char* refusal = GenerationPrecondition(document)) {
        ShowMessage(refusal, kGenerateCaption, wxOK | wxICON_WARNING, this);
        return false;
    }
    // The results are uploaded to the GPU at the end.
    if (MakeCurrent()) InitGLOnce();

    const int total = GenerationStepTotal(document);
    wxProgressDialog progress("Generating Mould", "Initialising...", total, nullptr,
                              wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);

    EventQueue queue;
    GenerationCallbacks callbacks;
    callbacks.onProgress = [&queue](int count, int, const std::string& text) {
        queue.Push(ProgressEvent{count, text});
    };
    callbacks.onMessage = [&queue](const GenerationMessage& message) { queue.Push(message); };
    const MouldParameters parameters = CurrentParameters();
    GenerationOptions options;
    options.sequential = sequentialGeneration;

    GenerationOutcome outcome;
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
    auto drain = [&] {
        std::variant<ProgressEvent, GenerationMessage> event;
        while (queue.Pop(event)) {
            if (const auto* step = std::get_if<ProgressEvent>(&event)) {
                count = std::min(step->count, total - 1);  // the maximum would hide the dialog early
                text = wxString::FromUTF8(step->text);
                progress.Update(count, text);
            } else {
                const auto& message = std::get<GenerationMessage>(event);
                ShowMessage(message.text, kGenerateCaption, wxOK | IconOf(message.severity), this);
            }
        }
    };
    while (!finished) {
        drain();
        progress.Update(count, text);
        wxMilliSleep(15);
    }
    worker.join();
    drain();

    if (!outcome.reachedEnd) {
        progress.Update(total, "Done.");
        return false;
    }
    // The results enter the scene as one step that can be undone like any edit.
    sceneHistory.Execute(std::make_unique<SnapshotCommand>(
        "Generate Mould",
        [&outcome](SceneDocument& scene) {
            bool any = false;
            for (const HalfOutcome& half : outcome.halves) any = any || half.processed;
            ApplyGenerationOutcome(scene, outcome);
            return any;
        },
        true));
    if (onDocumentChanged) onDocumentChanged();
    progress.Update(total, "Done.");
    Refresh();
    ShowMessage(kGenerationDone, kGenerateCaption, wxOK | wxICON_INFORMATION, this);
    return true;
}

void GLCanvas::ExportHalvesStl(const std::string& pathA, const std::string& pathB) {
    ::ExportHalvesStl(document, pathA, pathB, kDefaultStlChordError, [this](const ExportMessage& message) {
        ShowMessage(message.text, message.caption, wxOK | IconOf(message.severity), this);
    });
}

void GLCanvas::ExportHalves(const std::string& pathA, const std::string& pathB) {
    ::ExportHalves(document, pathA, pathB, [this](const ExportMessage& message) {
        ShowMessage(message.text, message.caption, wxOK | IconOf(message.severity), this);
    });
}
