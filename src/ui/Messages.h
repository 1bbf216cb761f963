#pragma once
// Every message box of the application goes through ShowMessage, so tests can install a
// recorder that checks text and caption and answers without a modal box.
#include <functional>
#include <string>

class wxWindow;

using MessageHandler =
    std::function<int(const std::string& text, const std::string& caption, long style, wxWindow* parent)>;

// Shows a message box (wxMessageBox semantics, returns wxOK/wxYES/wxNO/wxCANCEL).
int ShowMessage(const std::string& text, const std::string& caption, long style, wxWindow* parent);

// Installs a handler that replaces the real message box; an empty handler restores it.
void SetMessageHandler(MessageHandler handler);
