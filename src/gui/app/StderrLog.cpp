/*
 * Writes toolkit log records as text to the stream the target was built with. DoLogRecord words
 * the level through LevelName, adds the function name when there is one, and flushes after each
 * record. InstallStderrLog puts such a target in place.
 */
#include "app/StderrLog.h"

const char* StderrLog::LevelName(wxLogLevel level) {
    switch (level) {
        case wxLOG_FatalError:
            return "Fatal error";
        case wxLOG_Error:
            return "Error";
        case wxLOG_Warning:
            return "Warning";
        case wxLOG_Message:
            return "Message";
        case wxLOG_Status:
            return "Status";
        case wxLOG_Info:
            return "Info";
        case wxLOG_Debug:
            return "Debug";
        case wxLOG_Trace:
            return "Trace";
        default:
            return "Log";
    }
}

void StderrLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) {
    const wxScopedCharBuffer text = msg.utf8_str();
    if (info.func && *info.func)
        std::fprintf(stream, "%s: %s: %s\n", LevelName(level), info.func, text.data());
    else
        std::fprintf(stream, "%s: %s\n", LevelName(level), text.data());
    std::fflush(stream);
}

// SetActiveTarget returns the previous target, which now belongs to the caller, so it is deleted
// here.
void InstallStderrLog() { delete wxLog::SetActiveTarget(new StderrLog()); }
