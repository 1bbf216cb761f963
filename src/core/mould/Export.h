#pragma once
// Export of the two mould halves as STEP files named after one base name.
#include <TopoDS_Shape.hxx>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mould/Generation.h"
#include "settings/Error.h"

struct SceneDocument;
class Progress;

// The base the user chose, split into its folder and its name without extension (whatever
// extension was typed is dropped), and the two targets built from them.
struct ExportTargets {
    std::string folder;
    std::string name;
    std::string pathA;  // folder/name_a.step
    std::string pathB;  // folder/name_b.step
    std::string stlPathA;  // folder/name_a.stl
    std::string stlPathB;  // folder/name_b.stl
    std::string threeMfPathA;  // folder/name_a.3mf
    std::string threeMfPathB;  // folder/name_b.3mf
};
ExportTargets ExportTargetsFor(const std::string& chosenPath);
// The kind of file the chosen path asks for, by its extension in any case: ".stl" STL, ".3mf"
// 3MF, anything else STEP.
enum class HalfFileKind { Step, Stl, ThreeMf };
HalfFileKind HalfFileKindOf(const std::string& chosenPath);
// Whether the chosen path asks for STL halves: its extension is ".stl" in any case.
bool IsStlExportPath(const std::string& chosenPath);
// The pair of targets of that kind, A then B.
std::pair<std::string, std::string> TargetsOfKind(const ExportTargets& targets, HalfFileKind kind);

// The targets that already exist, A before B (the STEP pair, or the STL pair with `stl`).
std::vector<std::string> ExistingTargets(const ExportTargets& targets, bool stl = false);
std::vector<std::string> ExistingTargets(const ExportTargets& targets, HalfFileKind kind);
// "The following file(s) already exist:\n\n" + each path and a line feed + "\nOverwrite?".
std::string OverwriteQuestion(const std::vector<std::string>& existing);

// Writes one shape as a STEP file through WriteFileAtomically (settings/AtomicFile.h): on any
// failure the file that was there stays as it was, and the error is the reason for
// WriteFailureMessage.
Status WriteStepFile(const TopoDS_Shape& shape, const std::string& path);

// The solid a half is exported as: its generated result, or else its source placed as generation
// places it. `readFailed` tells a source that could not be read again; a kernel failure while
// placing gives a null shape.
TopoDS_Shape ExportSolidOf(const ModelObject& half, bool& readFailed);
// The volume of the solid ExportSolidOf gave: the one generation carried with the result when it is
// that result, else measured.
double ExportVolumeOf(const ModelObject& half, const TopoDS_Shape& solid);

struct ExportMessage {
    std::string text;
    std::string caption;
    MessageSeverity severity;
};

// "Mould Half A is not loaded, so <path> was not written." (B likewise).
std::string MissingHalfText(int slot, const std::string& path);

// The closing message of an export: "Mould halves exported successfully." and the files written, or,
// after a failure (a missing half included), what failed, the files that were written and what
// to do.
std::string ExportClosingText(const std::vector<std::string>& written, bool failed);

// Writes half A to `pathA` and half B to `pathB`: the generated result when there is one,
// otherwise the half's solid at its placement. Every failure is reported and the other half is
// still written, and a half whose slot is empty is reported and its file not written; the last
// message is ExportClosingText's.
//
// Each file has the same bytes whenever the half is written (only the time stamp in its FILE_NAME
// record differs). With `progress` the export can be cancelled at any moment and reports "Writing Mould Half A" and "Writing Mould Half B" as it goes. Then both halves are first written whole beside their
// targets and put in place only once both are done, so a cancelled export writes nothing and
// leaves the files that were there as they were; its one message is kExportCancelled.
void ExportHalves(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                  const std::function<void(const ExportMessage&)>& onMessage, Progress* progress = nullptr);

constexpr const char* kExportCancelled =
    "Export cancelled. No file was written; the files that were there are unchanged.";

// The same with binary STL files tessellated with `chordError` millimetres (0.005 to 0.1), laid
// out for printing (mould/PrintLayout.h), also both at once.
void ExportHalvesStl(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                     double chordError, const std::function<void(const ExportMessage&)>& onMessage,
                     Progress* progress = nullptr);
// The same with 3MF files (millimetres), tessellated and laid out as the STL halves are, one
// after the other.
void ExportHalvesThreeMf(const SceneDocument& document, const std::string& pathA, const std::string& pathB,
                         double chordError, const std::function<void(const ExportMessage&)>& onMessage,
                         Progress* progress = nullptr);
