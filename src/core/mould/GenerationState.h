#pragma once
// Whether the shown mould halves reflect the scene: Export reads it to refuse or to warn.
enum class GenerationState { NotGenerated = 0, Generated = 1, EditedSinceGeneration = 2 };

// An edit of the scene (an imported model, a moved part, a placed feature) after a successful
// run makes the mould out of date; before a run, or once out of date, the state stays.
constexpr GenerationState AfterSceneEdit(GenerationState state) {
    return state == GenerationState::Generated ? GenerationState::EditedSinceGeneration : state;
}
