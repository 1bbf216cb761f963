#pragma once
// Export of the two mould halves as STEP files named after one base name.
#include <TopoDS_Shape.hxx>

#include <functional>
#include <string>
#include <vector>

#include "mould/Generation.h"

struct SceneDocument;

// The base the user chose, split into its folder and its name without extension (whatever
// extension was typed is dropped), and the two targets built from them.
struct ExportTargets {
    std::string folder;
    std::string name;
    std::string pathA;  // folder/name_a.step
    std::string pathB;  // folder/name_b.step
};
ExportTargets ExportTargetsFor(const std::string& chosenPath);

// The targets that already exist, A before B.
std::vector<std::string> ExistingTargets(const ExportTargets& targets);
// "The following file(s) already exist:\n\n" + each path and a line feed + "\nOverwrite?".
std::string OverwriteQuestion(const std::vector<std::string>& existing);

// Writes one shape as a STEP file; false when the writer does not report success.
bool WriteStepFile(const TopoDS_Shape& shape, const std::string& path);

// The solid a half is exported as: its generated result, or else its source placed as generation
// places it. `readFailed` tells a source that could not be read again; a kernel failure while
// placing gives a null shape.
TopoDS_Shape ExportSolidOf(const ModelObject& half, bool& readFailed);

struct ExportMessage {
    std::string text;
    std::string caption;
    MessageSeverity severity;
};

// The closing message of an export: "Fixtures exported successfully." and the files written, or,
// after a failure, what failed, the files that were written and what to do.
std::string ExportClosingText(const std::vector<std::string>& written, bool failed);

// Writes half A to `pathA` and half B to `pathB`: the generated result when there is one,
// otherwise the half's solid at its placement. Every failure is reported and the other half is
// still written; the last message is ExportClosingText's.
void ExportHalves(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                  const std::function<void(const ExportMessage&)>& onMessage);
