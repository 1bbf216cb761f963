#include "shell/ImportPipeline.h"

#include <wx/progdlg.h>
#include <wx/utils.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "settings/Progress.h"
#include "import/MeshResolution.h"
#include "import/ImportSettings.h"
#include "import/ModelBuild.h"
#include "import/ModelLoader.h"
#include "project/ProjectLoad.h"
#include "records/HalfSlots.h"
#include "widgets/Messages.h"
#include "viewport/GLCanvas.h"

namespace {

constexpr int kDialogRange = 1000;

// One load on a worker thread. Shared with the thread, so that a load the kernel cannot stop
// (it never checks for a cancel) can be left to finish on its own after the user cancelled.
struct ImportJob {
    Progress progress;
    ImportedModel model;
    std::atomic<bool> done{false};
};

// Runs the load on a worker thread while the dialog shows its fraction and text and offers
// Cancel. Returns the model, or one whose error is the cancel message. The dialog is made by
// `makeDialog` only when the load is still running after `quietMillis`: a quick load shows none.
ImportedModel LoadWithDialog(std::unique_ptr<wxProgressDialog>& dialogHolder,
                             const std::function<std::unique_ptr<wxProgressDialog>()>& makeDialog, int quietMillis,
                             const std::string& path, const ImportOptions& options) {
    auto job = std::make_shared<ImportJob>();
    std::thread worker([job, path, options] {
        job->model = BuildImportedModel(path, options, &job->progress);
        job->done.store(true);
    });
    const wxLongLong started = wxGetLocalTimeMillis();
    while (!job->done.load() && wxGetLocalTimeMillis() - started < quietMillis) wxMilliSleep(5);
    if (!job->done.load() && !dialogHolder) dialogHolder = makeDialog();
    wxLongLong cancelledAt = 0;
    std::string shownText;
    while (!job->done.load()) {
        wxProgressDialog& dialog = *dialogHolder;
        const int value = std::min(kDialogRange - 1, static_cast<int>(job->progress.Fraction() * kDialogRange));
        const std::string text = job->progress.Text();
        // Update processes the dialog's events; false means the user pressed Cancel.
        const bool goOn = text.empty() || text == shownText ? dialog.Update(value) : dialog.Update(value, text);
        shownText = text.empty() ? shownText : text;
        if (!goOn && !job->progress.Cancelled()) {
            job->progress.Cancel();
            cancelledAt = wxGetLocalTimeMillis();
        }
        // A kernel step that never looks at the cancel flag is left behind after a while; its
        // result is dropped when it ends.
        if (job->progress.Cancelled() && wxGetLocalTimeMillis() - cancelledAt > 3000) {
            worker.detach();
            ImportedModel cancelled;
            cancelled.outcome = Error{kImportCancelledMessage};
            return cancelled;
        }
        wxMilliSleep(30);
    }
    worker.join();
    if (job->progress.Cancelled()) {
        ImportedModel cancelled;
        cancelled.outcome = Error{kImportCancelledMessage};
        return cancelled;
    }
    return std::move(job->model);
}

// The progress dialog of one load; made only once the load takes a while for a half.
std::function<std::unique_ptr<wxProgressDialog>()> DialogMaker(bool isHalf, const std::string& path) {
    const bool isMesh = IsMeshModelExtension(ModelFileExtension(path));
    const wxString firstMessage =
        isMesh ? "Parsing mesh and building solid (may take a while)..." : "Reading STEP file...";
    return [isHalf, firstMessage] {
        auto made = std::make_unique<wxProgressDialog>(
            isHalf ? "Importing Fixture" : "Importing File", firstMessage, kDialogRange, nullptr,
            wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH | wxPD_CAN_ABORT);
        made->Update(0, firstMessage);
        return made;
    };
}

// Loads behind the dialog. A fixture's blank halves usually load in a moment: their dialog only
// shows on a slow load, so opening a fixture does not flash two dialogs.
ImportedModel LoadBehindDialog(std::unique_ptr<wxProgressDialog>& dialog, bool isHalf, const std::string& path,
                               const ImportOptions& options) {
    const auto makeDialog = DialogMaker(isHalf, path);
    if (!isHalf) dialog = makeDialog();
    return LoadWithDialog(dialog, makeDialog, isHalf ? 400 : 0, path, options);
}

void WarnIfNotClosed(const ImportedModel& model, const std::string& path, bool isHalf, wxWindow* parent) {
    if (model.NeedsNotClosedWarning())
        ShowMessage(ImportMessageText(path, NotClosedWarningText(isHalf)), "Non-manifold mesh", wxOK | wxICON_WARNING,
                    parent);
}

void TellSimplified(GLCanvas* viewport, const ModelObject& object, const std::string& path) {
    const std::string simplified = SimplifiedMeshText(object);
    if (!simplified.empty() && viewport->onImportNote)
        viewport->onImportNote(std::filesystem::path(path).filename().string() + ": " + simplified);
}

// One import into the viewport's parts (no transform) or halves (with the fixture's placement).
void RunImport(GLCanvas* viewport, const std::string& path, const HalfTransform* halfTransform, int slot,
               const ImportOptions& options) {
    if (!viewport) return;
    const bool isHalf = halfTransform != nullptr;
    if (viewport->MakeCurrent()) viewport->InitGLOnce();
    const bool sceneWasEmpty = viewport->models.empty() && viewport->halves.empty();

    // The progress dialog is gone before any message is shown: a message under a still-open
    // modal dialog is hidden, and the keyboard focus stays in the dialog.
    std::unique_ptr<wxProgressDialog> dialog;
    ImportedModel model = LoadBehindDialog(dialog, isHalf, path, options);
    if (model.outcome.error() == kImportCancelledMessage) return;  // the user's choice: nothing to report
    if (!model.outcome.ok()) {
        dialog.reset();
        ShowMessage(ImportMessageText(path, model.outcome.error()), "Import failed", wxOK | wxICON_ERROR, viewport);
        return;
    }

    if (dialog) dialog->Update(kDialogRange - 2, "Uploading to GPU...");
    ModelObject* added = nullptr;
    if (isHalf) {
        // A half belongs to the fixture change (or the new project) that imports it: no step.
        added = &viewport->halves[AddHalf(viewport->halves, std::move(model.object), slot)];
        PlaceHalf(*added, *halfTransform);
        AssignObjectIds(viewport->Document());
    } else {
        // A part is a step of its own.
        viewport->History().Edit("Import", [&model](SceneDocument& scene) {
            scene.models.push_back(std::move(model.object));
            return true;
        });
        added = &viewport->models.back();
    }
    ModelObject& object = *added;
    viewport->KeepDisplayMesh(object, model.displayMesh);

    if (dialog) dialog->Update(kDialogRange - 1, "Done.");
    dialog.reset();
    WarnIfNotClosed(model, path, isHalf, viewport);

    if (isHalf) viewport->ComputePartingOutline();
    viewport->NoteImported(sceneWasEmpty);
    TellSimplified(viewport, object, path);
    viewport->Refresh();
}

}  // namespace

void ImportModel(GLCanvas* viewport, const std::string& path, std::optional<MeshUnit> unit) {
    ImportOptions options = ImportOptionsFromSettings();
    if (unit) options.meshUnit = *unit;
    RunImport(viewport, path, nullptr, -1, options);
}

void ImportFixtureHalf(GLCanvas* viewport, const std::string& path, const HalfTransform& transform, int slot) {
    RunImport(viewport, path, &transform, slot, ImportOptionsFromSettings());
}

ProjectLoadCallbacks WindowLoadCallbacks(GLCanvas* viewport, wxWindow* parent) {
    ProjectLoadCallbacks callbacks;
    // The options are the settings', each part in its stored unit; the settings' quality wins, as
    // for an import from the menu.
    callbacks.givenQualityWins = true;
    callbacks.load = [viewport](const std::string& path, const ImportOptions& options, bool half) {
        if (viewport && viewport->MakeCurrent()) viewport->InitGLOnce();
        std::unique_ptr<wxProgressDialog> dialog;
        ImportedModel model = LoadBehindDialog(dialog, half, path, options);
        if (dialog && model.outcome.ok()) dialog->Update(kDialogRange - 1, "Done.");
        return model;
    };
    callbacks.onWarning = [parent](const std::string& text) {
        ShowMessage(text, "Warning", wxOK | wxICON_WARNING, parent);
    };
    callbacks.onImportFailure = [parent](const std::string& text) {
        ShowMessage(text, "Import failed", wxOK | wxICON_ERROR, parent);
    };
    callbacks.onImported = [viewport, parent](const ModelObject& object, const ImportedModel& loaded, bool half) {
        if (!viewport) return;
        viewport->KeepDisplayMesh(object, loaded.displayMesh);
        WarnIfNotClosed(loaded, object.path, half, parent);
        TellSimplified(viewport, object, object.path);
    };
    return callbacks;
}
