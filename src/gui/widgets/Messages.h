#pragma once
// Every message box of the application goes through ShowMessage, so tests can install a
// recorder that checks text and caption and answers without a modal box.
#include <functional>
#include <string>

#include "settings/Error.h"

class wxWindow;

using MessageHandler =
    std::function<int(const std::string& text, const std::string& caption, long style, wxWindow* parent)>;

// Shows a message box (wxMessageBox semantics, returns wxOK/wxYES/wxNO/wxCANCEL).
int ShowMessage(const std::string& text, const std::string& caption, long style, wxWindow* parent);

// Installs a handler that replaces the real message box; an empty handler restores it.
void SetMessageHandler(MessageHandler handler);

// A settings write that failed is said in a "Save Failed" box with its message, so a choice that
// could not be remembered is not lost silently.
void ReportSettingsError(const Status& saved, wxWindow* parent);

// Asks whether an existing file at `path` may be replaced ("<path> already exists.\nDo you want
// to replace it?", Yes and No); true when the file exists and the answer is not Yes, i.e. when
// the save must stop. For names the save dialog's own overwrite prompt never saw.
bool ExistingFileNeedsReplacing(const std::string& path, const std::string& caption, wxWindow* parent);
