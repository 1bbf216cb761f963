#pragma once
// Generate Mould and Export as the window runs them: the project session does the work on a
// worker thread while the GUI thread keeps a progress dialog with Cancel alive; the messages are
// shown in order once the dialog is closed. The results enter the document as one step, and the
// viewport shows them through the document's signal.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "records/GenerationState.h"
#include "records/MouldParameters.h"

class ProjectSession;
class wxWindow;
struct FailedItemKind;
enum class HalfFileKind;

struct MouldRunHooks {
    // Called on the worker with each progress text of a run (generation) or stage of an export
    // ("Writing Mould Half A", "... B"); true cancels as the dialog's Cancel button does (tests).
    std::function<bool(const std::string& text)> cancelGenerationAt;
    std::function<bool(const std::string& text)> cancelExportAt;
    // One boolean cut per part and per cutter, in order (the reference path), instead of the
    // feature cutters first and each part once.
    bool sequential = false;
};

// Cuts every part and feature from both halves. NotRun when a precondition failed or the user
// cancelled (the halves are then as they were); WithFailures when something failed (the halves
// that were cut are shown and the last message says what failed). `failedItems` receives the
// parts and features the run reported as failed, in the order of its messages. Messages go
// through ShowMessage with `parent`. The run reads the document's parameters.
GenerationRun RunGenerationWithProgress(ProjectSession& session, const MouldRunHooks& hooks, wxWindow* parent,
                                        std::vector<std::pair<FailedItemKind, int>>& failedItems);

// Writes the halves as `kind` files behind a progress dialog with Cancel; a cancelled export
// writes nothing and keeps the files that were there.
void RunExportWithProgress(const ProjectSession& session, HalfFileKind kind, const std::string& pathA,
                           const std::string& pathB, double chordError, const MouldRunHooks& hooks, wxWindow* parent);
