#pragma once
// The viewport's document commands on the selected parts: the clipboard (Copy, Cut, Paste),
// Delete and Select All, Move, Rotate, Scale and Center, and the patterns. Each edit is one named
// step of the document; gates and vents stay on the parts they were placed on. No window, GL or
// toolkit type: the widget forwards its menu and key commands here and shows what they report.
#include <optional>
#include <string>

#include "geometry/ViewMath.h"
#include "records/Document.h"

struct PatternLayout;

class SceneCommands {
public:
    explicit SceneCommands(::Document& document) : document_(document) {}

    // The clipboard holds copies of the selected parts (no step).
    void Copy();
    // The clipboard's parts are added and selected: one step "Paste"; false when it is empty.
    bool Paste();
    // Removes the selected parts and the features attached to them as one step `stepName`
    // ("Delete", or "Cut" after a copy); false with nothing selected.
    bool Delete(const char* stepName = "Delete");
    bool Cut();
    // Selects every part (no step).
    void SelectAll();

    // One step each on the valid selected parts; false when none changed.
    bool Translate(Vec3 offset);
    bool Rotate(Vec3 degrees);
    bool Scale(float factor);
    bool Center();

    // The patterns multiply the one selected part as one step "Pattern"; the selection stays on
    // the source. The message to show when not exactly one part is selected, else nothing (with
    // no part selected, or copies that could not be laid, nothing happens).
    struct PatternResult {
        bool changed = false;
        std::optional<std::string> message;
    };
    PatternResult CircularPattern(int count, bool radiusOverride, float radius, bool rotateCopies);
    PatternResult GridPattern(int countX, int countZ, bool mirrorX, bool mirrorZ, bool sizeOverride, float length,
                              float width);

private:
    // The one part a pattern multiplies (-1: none), or the message when several are selected.
    PatternResult PatternSource(int& source) const;
    bool FinishPattern(int source, const PatternLayout& layout);
    SceneDocument& Scene() { return document_.MutableScene(); }

    ::Document& document_;
};
