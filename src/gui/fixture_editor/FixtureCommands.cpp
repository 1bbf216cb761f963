// Edit Fixture and a fixture named on the command line: the file in the fixture editor, whose
// save changes the main window's fixture.
#include "fixture_editor/FixtureCommands.h"

#include <wx/weakref.h>

#include "settings/Settings.h"
#include "fixture_editor/CreateFixtureDialog.h"
#include "fixture_editor/FixtureEditor.h"
#include "fixture/FixtureFile.h"
#include "shell/MainFrame.h"
#include "widgets/Messages.h"
#include "viewport/GLCanvas.h"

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
