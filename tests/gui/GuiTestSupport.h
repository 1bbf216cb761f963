#pragma once
// Helpers for GUI tests: pumping the event loop and recording message boxes.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "widgets/Messages.h"

namespace guitest {

// Processes pending events (and idle handlers) for about `ms` milliseconds.
inline void Pump(int ms = 50) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

// Pumps events until `done()` holds or `ms` milliseconds have passed; returns `done()`. For work
// queued on the event loop whose time depends on the machine's load (a fixture read, a chooser).
template <typename Done>
bool PumpUntil(Done done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < end) Pump(10);
    return done();
}

struct RecordedMessage {
    std::string text;
    std::string caption;
    long style;
};

// Installs itself as the message handler for its lifetime and answers with `answer`.
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = 0x0004 /* wxOK */) {
        SetMessageHandler([this, answer](const std::string& t, const std::string& c, long s, wxWindow*) {
            messages.push_back({t, c, s});
            return answer;
        });
    }
    ~MessageRecorder() { SetMessageHandler({}); }
    std::vector<RecordedMessage> messages;
};

// Sends a synthesized mouse event of `type` at client position (x, y) to `window`'s handler.
inline bool SendMouse(wxWindow* window, wxEventType type, int x, int y, bool leftDown = false) {
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    event.SetLeftDown(leftDown || type == wxEVT_LEFT_DOWN);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    return window->GetEventHandler()->ProcessEvent(event);
}

// Sends a synthesized key-down event with `keyCode` to `window`'s handler; returns whether
// the window skipped it (false: consumed).
inline bool SendKeyDown(wxWindow* window, int keyCode) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.SetEventObject(window);
    event.SetId(window->GetId());
    window->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

// Runs `dialog` modally, performing `action` from inside its modal loop. A dialog still
// open after `timeoutMs` is ended with wxID_ABORT so that a fault cannot hang the suite.
inline int RunModal(wxDialog& dialog, std::function<void()> action, int timeoutMs = 5000) {
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
        if (dialog.IsModal()) dialog.EndModal(wxID_ABORT);
    });
    guard.StartOnce(timeoutMs);
    dialog.CallAfter([action] {
        if (action) action();
    });
    const int result = dialog.ShowModal();
    guard.Stop();
    return result;
}

}  // namespace guitest
