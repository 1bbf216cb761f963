/*
 * Logs one record at each of four levels through a temporary file and compares the whole text,
 * which shows that StderrLog writes the level, the logging function's name and the message on one
 * line, and that level Info drops debug records. The small functions exist for their names: these
 * are part of the expected text, so renaming one breaks the test.
 */
#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstdio>
#include <string>

#include "app/StderrLog.h"

namespace {

// Routes the toolkit's log into a temporary file for the test's lifetime.
class CapturedLog {
public:
    CapturedLog() : file(std::tmpfile()) {
        previous = wxLog::SetActiveTarget(new StderrLog(file));
        savedLevel = wxLog::GetLogLevel();
        wxLog::SetLogLevel(wxLOG_Info);
    }
    ~CapturedLog() {
        wxLog::SetLogLevel(savedLevel);
        // SetActiveTarget returns the target it replaces, here the StderrLog, which is deleted
        // before its file is closed.
        delete wxLog::SetActiveTarget(previous);
        std::fclose(file);
    }
    std::string Text() {
        wxLog::FlushActive();
        std::string text;
        // Besides going back to the start, this is the positioning call C requires between writing
        // a stream and reading it.
        std::rewind(file);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        return text;
    }

private:
    FILE* file;
    wxLog* previous = nullptr;
    wxLogLevel savedLevel = wxLOG_Info;
};

void Compile() { wxLogError("Shader compile error: %s", "0:1(1): syntax error"); }
void InitGLOnce() { wxLogWarning("GL %d.%d context", 3, 3); }
void EnsurePickFBO() {
    // The literal is split because a hex escape takes every hex digit that follows, so the 8 would
    // otherwise join \x97.
    wxLogInfo(
        wxString::FromUTF8("pick buffer 12\xC3\x97"
                           "8"));
}
void Chatter() { wxLogDebug("dropped at level Info"); }

TEST(StderrLog, WritesLevelFunctionAndMessagePerLine) {
    CapturedLog log;
    Compile();
    InitGLOnce();
    EnsurePickFBO();
    Chatter();
    EXPECT_EQ(log.Text(),
              "Error: Compile: Shader compile error: 0:1(1): syntax error\n"
              "Warning: InitGLOnce: GL 3.3 context\n"
              "Info: EnsurePickFBO: pick buffer 12\xC3\x97"
              "8\n");
}

}  // namespace
