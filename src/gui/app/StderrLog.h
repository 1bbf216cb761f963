#pragma once
// Sends the toolkit's log records to standard error, one line each: the level, the function that
// logged and the message ("Error: Compile: Shader compile error: ..."). Nothing is ever shown in a
// dialog, so GL problems and other diagnostics never interrupt the user.
#include <wx/log.h>

#include <cstdio>

class StderrLog : public wxLog {
public:
    explicit StderrLog(FILE* stream = stderr) : stream(stream) {}

    // The name written for a log level ("Error", "Warning", "Info", ...).
    static const char* LevelName(wxLogLevel level);

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    FILE* stream;
};

// Makes a new StderrLog the toolkit's active log target; the toolkit owns and deletes it at exit.
void InstallStderrLog();
