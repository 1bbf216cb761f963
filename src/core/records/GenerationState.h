#pragma once
// Whether the shown mould halves reflect the scene: Export reads it to refuse or to warn.
// GeneratedWithFailures: the last run reached its end but something failed (a cut, a half, a
// part left out); the halves that were cut are shown and Export asks before writing them.
enum class GenerationState { NotGenerated = 0, Generated = 1, EditedSinceGeneration = 2, GeneratedWithFailures = 3 };

// An edit of the scene (an imported model, a moved part, a placed feature) after a run makes the
// mould out of date; before a run, or once out of date, the state stays.
constexpr GenerationState AfterSceneEdit(GenerationState state) {
    return state == GenerationState::Generated || state == GenerationState::GeneratedWithFailures
               ? GenerationState::EditedSinceGeneration
               : state;
}

// How a Generate Mould run ended: not run (refused or cancelled; nothing changed), generated, or
// generated with failures.
enum class GenerationRun { NotRun, Generated, WithFailures };

constexpr const char* kExportAfterFailuresQuestion =
    "The last Mould Generation reported failures, so the mould halves are missing some cuts. Would you like to "
    "export them anyway?";
