#pragma once
// Mould generation: every part and every feature cutter is subtracted from each mould half. The
// run reads a scene document and leaves it untouched; its outcome is applied afterwards on the
// caller's thread (the viewport uploads the result meshes, the command-line tool writes files).
#include <TopoDS_Shape.hxx>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/MeshData.h"
#include "mould/FacetedCavity.h"
#include "mould/LocalBoolean.h"
#include "records/MouldParameters.h"
#include "records/FeatureKinds.h"

struct SceneDocument;

enum class MessageSeverity { Information, Warning, Error };

// What a failure is about, so that the window can show the part or feature and select it: nothing,
// a part, or a feature of one kind.
struct FailedItemKind {
    enum class What { None, Object, Feature };
    What what = What::None;
    FeatureKind feature = FeatureKind::Sprue;  // for What::Feature

    static constexpr FailedItemKind Of(FeatureKind kind) { return {What::Feature, kind}; }
    // The feature kind, none for a part or nothing.
    std::optional<FeatureKind> Feature() const {
        return what == What::Feature ? std::optional<FeatureKind>(feature) : std::nullopt;
    }
    bool operator==(const FailedItemKind&) const = default;

    static const FailedItemKind None, Object, Vent, Runner, Gate, Ejector, Sprue, Key, Channel;
};
inline constexpr FailedItemKind FailedItemKind::None{};
inline constexpr FailedItemKind FailedItemKind::Object{What::Object};
inline constexpr FailedItemKind FailedItemKind::Vent = Of(FeatureKind::Vent);
inline constexpr FailedItemKind FailedItemKind::Runner = Of(FeatureKind::Runner);
inline constexpr FailedItemKind FailedItemKind::Gate = Of(FeatureKind::Gate);
inline constexpr FailedItemKind FailedItemKind::Ejector = Of(FeatureKind::Ejector);
inline constexpr FailedItemKind FailedItemKind::Sprue = Of(FeatureKind::Sprue);
inline constexpr FailedItemKind FailedItemKind::Key = Of(FeatureKind::Key);
inline constexpr FailedItemKind FailedItemKind::Channel = Of(FeatureKind::Channel);

struct GenerationMessage {
    std::string text;
    MessageSeverity severity = MessageSeverity::Warning;
    FailedItemKind item = FailedItemKind::None;
    int itemIndex = -1;  // 0-based, in the document's models or in the feature's list; 0 for the sprue
};

struct GenerationCallbacks {
    // Every step: a running count towards `total` and the step's text.
    std::function<void(int count, int total, const std::string& text)> onProgress;
    // Every failure, in order (half A's before half B's); never waits for an answer.
    std::function<void(const GenerationMessage& message)> onMessage;
};

class Progress;

struct GenerationOptions {
    // The reference path: one boolean cut of the whole half per part and per cutter, in the order
    // parts, vents, runners, gates, ejectors, sprue. Otherwise the feature cutters go first, one at
    // a time into the plain block (cheap cuts against few faces), then each part with one cut, and
    // both halves are cut at the same time. Subtraction does not depend on the order, so both paths
    // give the same solids; every cut is verified on both.
    bool sequential = false;
    // On the default path, the cavities of parts made of flat facets are built straight into the
    // halves (mould/FacetedCavity.h) instead of cut by the kernel; off, every part is cut by the
    // kernel as on the reference path. The reference path always cuts with the kernel.
    bool directCavities = true;
    // Receives the overall fraction while the kernel works; cancelling it stops the run at the next
    // check (inside a boolean too) and the outcome is marked cancelled. May be null.
    Progress* progress = nullptr;
};

struct HalfOutcome {
    bool processed = false;  // a result solid was produced; otherwise the half stays as it was
    TopoDS_Shape result;     // world coordinates
    MeshData display;        // crease-split result mesh; empty when the tessellation gave nothing
    int failures = 0;        // failed cuts, a half that could not be read or cut
    double seconds = 0.0;
    double volume = 0.0;  // the result's volume (mm³), measured by the cuts' checks
    // How each part's cavity was made in this half on the default path with direct cavities:
    // built from its facets, or cut by the kernel and why. Empty on the reference path.
    std::vector<CavityPath> cavityPaths;
    // How each feature boolean into a half holding direct cavities was made (mould/LocalBoolean.h):
    // on the faces near its tools, or by the kernel over the whole half and why. Empty on the
    // reference path and for halves without direct cavities.
    std::vector<LocalCutPath> localCuts;
};

struct GenerationOutcome {
    bool reachedEnd = false;          // false when a precondition failed or the run was cancelled
    bool cancelled = false;           // the run was stopped; nothing of it may be applied
    int failures = 0;                 // everything reported as failed, parts left out included
    std::vector<HalfOutcome> halves;  // one per half of the document, in order
    // The resolution the parts were cut at (see CutResolutionText): which mesh parts were cut
    // from a simplified copy. Part of the closing message.
    std::string cutResolution;
};

constexpr const char* kGenerateCaption = "Generate Mould";
constexpr const char* kGenerationDone = "Mould generated successfully.";
constexpr const char* kGenerationCancelled = "Mould generation was cancelled; the mould halves were left as they were.";

// The closing message of a run without failures: kGenerationDone, then the outcome's cut
// resolution after an empty line when there is one.
std::string GenerationClosingText(const GenerationOutcome& outcome);

// The closing warning of a run with failures: what failed and what the user can do instead.
std::string GenerationFailureSummary(int failures);

// The number of progress steps of a run: (parts + vents + runner points + gates + ejectors + channels + 4)
// for each half.
int GenerationStepTotal(const SceneDocument& document);

// Why the document cannot be generated ("No fixtures loaded.", "No imported objects to
// subtract."), or null when it can.
const char* GenerationPrecondition(const SceneDocument& document);

// The whole run. Preconditions ("No fixtures loaded.", "No imported objects to subtract.") are
// reported through onMessage and end it with reachedEnd false. A part without a closed solid, or
// one that sticks out of the mould block, is named in a warning before any cut; the first is left
// out of the cuts (and counts as a failure), the second is cut. A run with failures ends with the
// message of GenerationFailureSummary as its last message.
GenerationOutcome GenerateMould(const SceneDocument& document, const MouldParameters& parameters,
                                const GenerationCallbacks& callbacks, const GenerationOptions& options = {});

// Stores each processed half's result solid and, when its mesh is not empty, shows it at the
// identity placement (keeping the placement its source is cut with for the next run). Returns
// the indices of the halves whose display mesh must be uploaded from `outcome.halves[i].display`.
std::vector<int> ApplyGenerationOutcome(SceneDocument& document, const GenerationOutcome& outcome);

// A part the cuts can use: at least one solid, every solid closed, and no faces outside a solid
// (an open mesh sews into a shell that would cut a wrong cavity). Generation leaves any other part
// out, and the shot report gives it no volume.
bool IsClosedPart(const TopoDS_Shape& shape);

// The solid of a half or a part as generation and export use it: its source solid or its file
// re-read as STEP, placed with its solid placement. Null when neither is available; `readFailed`
// tells a failed re-read apart.
TopoDS_Shape PlacedSolidOf(const struct ModelObject& object, bool& readFailed);
