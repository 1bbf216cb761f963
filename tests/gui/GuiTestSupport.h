#pragma once
// Helpers for GUI tests: pumping the event loop and recording message boxes.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ui/Messages.h"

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

}  // namespace guitest
