// Save Project and Open Project: a thin file-dialog step and the work done with a path.
#include <wx/filedlg.h>

#include <filesystem>
#include <type_traits>

#include "settings/FileNames.h"
#include "settings/RecentProjects.h"
#include "settings/Settings.h"
#include "fixture/FixtureFile.h"
#include "records/HalfSlots.h"
#include "shell/ImportPipeline.h"
#include "project/ProjectFile.h"
#include "project/ProjectLoad.h"
#include "project/ProjectScene.h"
#include "project/ProjectSession.h"
#include "shell/MainFrame.h"
#include "widgets/Messages.h"
#include "viewport/GLCanvas.h"

namespace {
constexpr const char* kProjectWildcard = "Tessavy Project (*.tvp)|*.tvp|All files (*.*)|*.*";

}  // namespace

void MainFrame::OnSaveProject(wxCommandEvent& event) {
    if (event.GetId() == mainid::SaveProjectAs)
        SaveProjectAs();
    else
        SaveProject();
}

bool MainFrame::SaveProject() {
    // A project with a file is saved where it is, as every desktop program does on Ctrl+S.
    if (!projectPath.empty()) return SaveProjectTo(projectPath);
    return SaveProjectAs();
}

bool MainFrame::SaveProjectAs() {
    std::string folder, name;
    if (!projectPath.empty()) {
        const std::filesystem::path current(projectPath);
        folder = current.parent_path().string();
        name = current.filename().string();
    }
    std::string chosen;
    if (runSaveProjectDialog) {
        chosen = runSaveProjectDialog(folder, name);
    } else {
        wxFileDialog dialog(this, "Save Project", wxString::FromUTF8(folder), wxString::FromUTF8(name),
                            kProjectWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return false;
        chosen = dialog.GetPath().ToStdString(wxConvUTF8);
    }
    if (chosen.empty()) return false;
    // A name typed without ".tvp" gets it, so Open Project's filter and the command line find the
    // project again; the dialog's overwrite prompt did not see that name, so it is asked here.
    const std::string target = WithExtension(chosen, ".tvp");
    if (target != chosen && ExistingFileNeedsReplacing(target, "Save Project", this)) return false;
    return SaveProjectTo(target);
}

bool MainFrame::SaveProjectTo(const std::string& path) {
    if (!viewport) return false;
    AcceptCardEdits();
    std::string error;
    if (!session->SaveTo(path, error, projectWriter)) {
        ShowMessage(error, "Save Failed", wxOK | wxICON_ERROR, this);
        return false;
    }
    ReportSettingsError(AddRecentProject(path), this);
    RebuildRecentMenu();
    return true;
}

void MainFrame::OnOpenProject(wxCommandEvent&) {
    if (!ConfirmDiscard()) return;
    std::string chosen;
    if (runOpenProjectDialog) {
        chosen = runOpenProjectDialog();
    } else {
        wxFileDialog dialog(this, "Open Project", wxEmptyString, wxEmptyString, kProjectWildcard,
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        chosen = dialog.GetPath().ToStdString(wxConvUTF8);
    }
    if (chosen.empty()) return;
    OpenProjectFrom(chosen, false);
}

bool MainFrame::OpenProjectFrom(const std::string& path, bool askToSave) {
    if (askToSave && !ConfirmDiscard()) return false;
    ProjectData project;
    if (const Status read = ReadProjectFile(path, project); !read.ok()) {
        ShowMessage(read.error(), "Load Failed", wxOK | wxICON_ERROR, this);
        return false;
    }
    if (!viewport) return false;
    // What the reading noticed without refusing the file (numbers that are not finite or out of
    // range, read as their defaults).
    for (const std::string& warning : project.warnings) ShowMessage(warning, "Warning", wxOK | wxICON_WARNING, this);
    ApplyProject(project);
    session->StartOpened(path, currentFixture);  // the opened project is the clean state
    ReportSettingsError(AddRecentProject(path), this);
    RebuildRecentMenu();
    return true;
}

void MainFrame::ApplyProject(const ProjectData& project) {
    SetActivePlaceButton(-1);
    viewport->SetMode(InteractionMode::Idle);
    viewport->ClearScene();

    if (!project.fixture.empty()) {
        FixtureDefinition fixture;
        const Status read = ReadFixtureFile(project.fixture, fixture);
        if (read.ok()) {
            for (const std::string& warning : fixture.readWarnings)
                ShowMessage(warning, "Warning", wxOK | wxICON_WARNING, this);
            currentFixture = fixture;
            ReportSettingsError(SetLastFixture(fixture.filePath), this);
            if (!fixture.modelA.empty()) ImportFixtureHalf(viewport, fixture.modelA, fixture.halfATransform, kHalfA);
            if (!fixture.modelB.empty()) ImportFixtureHalf(viewport, fixture.modelB, fixture.halfBTransform, kHalfB);
            if (!fixture.injectionPoints.empty()) viewport->SetInjectionPoints(fixture.injectionPoints, 0);
            ApplyFeatureDefaults(fixture);
        } else {
            ShowMessage("Could not load fixture:\n" + read.error(), "Warning", wxOK | wxICON_WARNING, this);
            // No halves; the project's fixture path is kept so that saving again does not lose it.
            currentFixture = FixtureDefinition{};
            currentFixture.filePath = project.fixture;
        }
    } else {
        // Without a fixture key the project has no fixture: the one in use before must not stay
        // and be written into this project by the next save.
        currentFixture = FixtureDefinition{};
        ShowMessage(kProjectWithoutFixtureMessage, "Warning", wxOK | wxICON_WARNING, this);
    }

    for (size_t i = 0; i < project.objects.size(); ++i) {
        const ObjectPlacement& entry = project.objects[i];
        if (entry.path.empty()) {
            ShowMessage(MissingObjectPathMessage(i), "Warning", wxOK | wxICON_WARNING, this);
            continue;
        }
        const size_t before = viewport->models.size();
        if (modelImporter) modelImporter(entry.path, entry.unit);
        if (viewport->models.size() <= before) {
            // The import reported its failure; generation reports the missing cavity.
            viewport->Document().unloadedParts.push_back(entry.path);
            continue;
        }
        ModelObject& model = viewport->models.back();
        model.placement = entry.placement;
    }

    // The project's parameters win over the fixture's defaults; every field shows them.
    RestoreProjectFeatures(project, viewport->Document());
    ShowDocumentParameters(true);
    viewport->Document().mould = project.mould;
    viewport->RebuildFeatureDisplay(GLCanvas::FeatureAll);
    viewport->Refresh();
}
