/*
 * Brings one model file into the viewport, either as a part or as a fixture half, with both public
 * functions sharing one routine. The model is built completely before a scene list is touched, so
 * a failed build leaves the scene as it was. After that the object is appended, uploaded, placed
 * if it is a half, and the viewport is notified and repainted.
 */
#include "import/ImportPipeline.h"

#include <wx/progdlg.h>

#include <utility>

#include "app/Progress.h"
#include "import/ImportSettings.h"
#include "import/ModelBuild.h"
#include "import/ModelLoader.h"
#include "ui/Messages.h"
#include "viewport/GLCanvas.h"

namespace {

// One import into the viewport's parts (no transform) or halves (with the fixture's placement).
void RunImport(GLCanvas* viewport, const std::string& path, const HalfTransform* halfTransform) {
    if (!viewport) return;
    const bool isHalf = halfTransform != nullptr;
    if (viewport->MakeCurrent()) viewport->InitGLOnce();

    const bool isMesh = IsMeshModelExtension(ModelFileExtension(path));
    // Must be read before the new object is appended, because afterwards one of the lists is never
    // empty.
    const bool sceneWasEmpty = viewport->models.empty() && viewport->halves.empty();

    const wxString firstMessage =
        isMesh ? "Parsing mesh and building solid (may take a while)..." : "Reading STEP file...";
    // The steps reported are 0, 3 and 4 of 5, so the maximum is not reached and the dialog stays
    // up until this function returns.
    wxProgressDialog dialog(isHalf ? "Importing Fixture" : "Importing File", firstMessage, 5, nullptr,
                            wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
    dialog.Update(0, firstMessage);

    Progress progress;
    ImportedModel model = BuildImportedModel(path, ImportOptionsFromSettings(), &progress);
    if (!model.error.empty()) {
        ShowMessage(model.error, "Import failed", wxOK | wxICON_ERROR, viewport);
        return;
    }

    dialog.Update(3, "Uploading to GPU...");
    std::vector<ModelObject>& list = isHalf ? viewport->halves : viewport->models;
    list.push_back(std::move(model.object));
    // The object now lives in the list, and model.object has been moved from. This reference is
    // valid only until the list grows again.
    ModelObject& object = list.back();
    viewport->UploadOrDefer(object, model.displayMesh);
    if (isHalf) PlaceHalf(object, *halfTransform);

    dialog.Update(4, "Done.");

    if (model.NeedsNotClosedWarning())
        ShowMessage(NotClosedWarningText(isHalf), "Non-manifold mesh", wxOK | wxICON_WARNING, viewport);

    if (isHalf) viewport->ComputePartingOutline();
    viewport->NoteImported(sceneWasEmpty);
    viewport->Refresh();
}

}  // namespace

void ImportModel(GLCanvas* viewport, const std::string& path) { RunImport(viewport, path, nullptr); }

void ImportFixtureHalf(GLCanvas* viewport, const std::string& path, const HalfTransform& transform) {
    RunImport(viewport, path, &transform);
}
