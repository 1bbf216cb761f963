#pragma once
// The Mould menu and its commands: Feature List, Generate Mould and Export (also the top bar's
// buttons), with the failures of the last generation. The auto layout items of the menu are bound
// by the auto layout commands (the same ids as the cards' buttons).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mould/Generation.h"
#include "shell/MouldRuns.h"

class CommandHost;
class wxMenu;

class MouldCommands {
public:
    explicit MouldCommands(CommandHost& host) : host_(host) {}
    MouldCommands(const MouldCommands&) = delete;
    MouldCommands& operator=(const MouldCommands&) = delete;

    // The menu; Feature List, Generate Mould and Export bound on the window.
    wxMenu* Build();

    // Generate Mould behind its progress dialog; a run with failures shows the first of them.
    GenerationRun Generate();
    // Export: asks for the mould to be generated first when it is missing or out of date, then for
    // the file (runExportDialog), then for STL the chord error.
    void Export();
    // Export once the path is chosen, with the STL chord error in millimetres (none: the default).
    void ExportTo(const std::string& chosenPath, std::optional<double> stlChordError);
    // The features in a dialog with Edit in View and Remove; the last run's failures are marked.
    void ShowFeatureList();
    // The first failed part selected, or the first failed feature made the edit target, and the
    // status bar names it.
    void ShowFirstFailure();

    // The export file dialog in `folder` with `name`; the chosen path, empty on Cancel. The real
    // dialog unless replaced (tests answer it).
    std::function<std::string(const std::string& folder, const std::string& name)> runExportDialog;
    // The progress dialogs' hooks (tests cancel at a given text).
    MouldRunHooks runs;
    // What the last generation reported as failed (kind and 0-based index), in message order.
    std::vector<std::pair<FailedItemKind, int>> failedItems;

private:
    // The mould as it is may be exported: generated, generated again on request when out of date,
    // or its failures accepted.
    bool ReadyToExport();
    // The export file dialog's answer; empty on Cancel.
    std::string ChooseExportPath();

    CommandHost& host_;
};
