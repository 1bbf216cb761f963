// Save Fixture: the checks, the proposed file, the record and the writer.
#include <wx/filedlg.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "settings/FileNames.h"
#include "settings/Paths.h"
#include "fixture_editor/FixtureCanvas.h"
#include "fixture_editor/FixtureEditor.h"
#include "fixture/FixtureFile.h"
#include "widgets/Messages.h"

bool FixtureEditor::SaveFixture() {
    const bool loadedA = canvas && canvas->Half(0).loaded;
    const bool loadedB = canvas && canvas->Half(1).loaded;
    if (auto problem =
            CheckFixtureSave(halfAPath, halfBPath, canvas != nullptr, loadedA, loadedB, injectionPoints.size())) {
        ShowMessage(problem->text, kSaveCaption, wxOK | (problem->isError ? wxICON_ERROR : wxICON_WARNING), this);
        return false;
    }
    const HalfTransform placementA =
        TransformOfHalf(canvas->Half(0), originalTransforms[0] ? &*originalTransforms[0] : nullptr);
    const HalfTransform placementB =
        TransformOfHalf(canvas->Half(1), originalTransforms[1] ? &*originalTransforms[1] : nullptr);

    // A new fixture is proposed in the fixtures folder under its name; an edited one in its own
    // file.
    // An edited fixture whose folder cannot be written (a bundled one of an installed program) is
    // proposed under its name among the user's own fixtures.
    FileDialogRequest request;
    request.title = "Save Fixture";
    const std::string newFolder = fixturesFolder.empty() ? UserFixturesDirectory() : fixturesFolder;
    if (!editedFilePath.empty()) {
        const std::filesystem::path edited(editedFilePath);
        request.folder = edited.parent_path().string();
        request.fileName = edited.filename().string();
        if (!EnsureWritableDirectory(request.folder).ok()) request.folder = newFolder;
    } else {
        request.folder = newFolder;
        request.fileName = DefaultFixtureFileName(fixtureName);
    }
    // The user's fixtures folder may not exist before the first save; the dialog starts in it.
    if (request.folder == newFolder) EnsureWritableDirectory(newFolder);
    request.wildcard = "Fixture files (*.fixture)|*.fixture";
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    const std::string typed = RunFileDialog(request);
    if (typed.empty()) return false;
    // A name typed without ".fixture" gets it, so the fixture chooser lists the file.
    const std::string chosen = WithExtension(typed, ".fixture");
    if (chosen != typed && ExistingFileNeedsReplacing(chosen, kSaveCaption, this)) return false;

    FixtureDefinition fixture =
        BuildFixtureDefinition(halfAPath, halfBPath, chosen, placementA, placementB, injectionPoints);
    ReadCardsInto(fixture);
    if (const Status written = WriteFixtureFile(chosen, fixture); !written.ok()) {
        ShowMessage(SaveFailedText(written.error()), kSaveCaption, wxOK | wxICON_ERROR, this);
        return false;
    }
    MarkSaved();
    if (onSaved) onSaved(fixture);
    Close(true);
    return true;
}

std::string FixtureEditor::CurrentStateText() const {
    if (!canvas) return {};
    const HalfTransform placementA =
        TransformOfHalf(canvas->Half(0), originalTransforms[0] ? &*originalTransforms[0] : nullptr);
    const HalfTransform placementB =
        TransformOfHalf(canvas->Half(1), originalTransforms[1] ? &*originalTransforms[1] : nullptr);
    // Written by the fixture writer itself, so that exactly what Save would store is compared.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tessavy-fixture-state-" + std::to_string(::getpid()) + ".fixture");
    FixtureDefinition fixture =
        BuildFixtureDefinition(halfAPath, halfBPath, file.string(), placementA, placementB, injectionPoints);
    ReadCardsInto(fixture);
    if (!WriteFixtureFile(file.string(), fixture).ok()) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    in.close();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return text.str();
}

bool FixtureEditor::ConfirmDiscard() {
    if (!IsModified()) return true;
    const std::string name = fixtureName.empty() ? std::string("the fixture") : fixtureName;
    const int answer =
        ShowMessage("Save changes to " + name + "?", "Fixture Editor", wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
    if (answer == wxNO) return true;
    if (answer != wxYES) return false;
    // Save closes the window itself when it wrote the file.
    SaveFixture();
    return false;
}
