#include "widgets/Messages.h"

#include <wx/msgdlg.h>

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

void ReportSettingsError(const std::string& error, wxWindow* parent) {
    if (!error.empty()) ShowMessage(error, "Save Failed", wxOK | wxICON_ERROR, parent);
}
