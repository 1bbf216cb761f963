// The main window's fixture editor commands: Create Fixture and Edit Fixture.
#include "fixture_editor/FixtureCommands.h"

#include <wx/weakref.h>

#include "settings/Settings.h"
#include "fixture_editor/CreateFixtureDialog.h"
#include "fixture_editor/FixtureEditor.h"
#include "fixture/FixtureFile.h"
#include "shell/MainFrame.h"
#include "widgets/Messages.h"
#include "viewport/GLCanvas.h"

void MainFrame::OnCreateFixture(wxCommandEvent&) { RunCreateFixtureFlow(this, this); }

void MainFrame::OnEditFixture(wxCommandEvent&) {
    if (currentFixture.filePath.empty()) {
        ShowMessage("No fixture is loaded. Choose one with Change Fixture... or create one with Create Fixture...",
                    "Edit Fixture", wxOK | wxICON_WARNING, this);
        return;
    }
    EditFixtureFile(*this, currentFixture.filePath);
}

FixtureEditor* EditFixtureFile(MainFrame& frame, const std::string& path) {
    // The file as it is now, not as it was when it was applied.
    FixtureDefinition fixture;
    if (const Status read = ReadFixtureFile(path, fixture); !read.ok()) {
        ShowMessage(read.error(), "Load Failed", wxOK | wxICON_ERROR, &frame);
        return nullptr;
    }
    wxWeakRef<MainFrame> self(&frame);
    return OpenFixtureEditor(&frame, fixture, [self](const FixtureDefinition& written) {
        if (!self) return;
        // Applied as the reader gives it back, with canonical model paths.
        FixtureDefinition saved;
        if (!ReadFixtureFile(written.filePath, saved).ok()) saved = written;
        ReportSettingsError(SetLastFixture(saved.filePath), self.get());
        self->ReplaceFixture(saved);
    });
}
