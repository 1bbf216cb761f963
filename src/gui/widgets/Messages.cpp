/*
 * Shows the application's message boxes through one replaceable handler: ShowMessage calls the
 * installed handler if there is one and wxMessageBox otherwise, and the two helpers below it ask
 * and report through ShowMessage.
 */
#include "widgets/Messages.h"

#include <wx/msgdlg.h>

#include <filesystem>
#include <system_error>

namespace {
MessageHandler& Handler() {
    static MessageHandler handler;
    return handler;
}
}  // namespace

int ShowMessage(const std::string& text, const std::string& caption, long style, wxWindow* parent) {
    if (Handler()) return Handler()(text, caption, style, parent);
    return wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style, parent);
}

void SetMessageHandler(MessageHandler handler) { Handler() = std::move(handler); }

void ReportSettingsError(const Status& saved, wxWindow* parent) {
    if (!saved.ok()) ShowMessage(saved.error(), "Save Failed", wxOK | wxICON_ERROR, parent);
}

bool ExistingFileNeedsReplacing(const std::string& path, const std::string& caption, wxWindow* parent) {
    // With an error code the lookup does not throw; a path that cannot be examined counts as not
    // existing, so nothing is asked.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    return ShowMessage(path + " already exists.\nDo you want to replace it?", caption, wxYES_NO | wxICON_QUESTION,
                       parent) != wxYES;
}
