// The canvas's entries into the document commands on the selected parts (viewport/SceneCommands.h):
// the clipboard, Delete and Select All in the idle tool, Move, Rotate, Scale, Center and the
// patterns. After a change the alignment tools show their faces where the parts now are.
#include <wx/msgdlg.h>

#include "viewport/GLCanvas.h"
#include "widgets/Messages.h"

void GLCanvas::CopySelection() {
    if (GetMode() == InteractionMode::Idle) commands.Copy();
}

void GLCanvas::PasteClipboard() {
    if (GetMode() == InteractionMode::Idle) commands.Paste();
}

void GLCanvas::CutSelection() {
    if (GetMode() != InteractionMode::Idle || selection.empty()) return;
    MakeCurrent();
    tools.ForgetAlignmentFaces();  // their model indices may change
    commands.Cut();
}

void GLCanvas::DeleteSelection(const char* stepName) {
    if (selection.empty()) return;
    MakeCurrent();
    tools.ForgetAlignmentFaces();  // their model indices may change
    commands.Delete(stepName);
}

void GLCanvas::SelectAll() {
    if (GetMode() != InteractionMode::Idle) return;
    commands.SelectAll();
    Refresh();
}

void GLCanvas::ApplyTranslation(Vec3 offset) {
    if (commands.Translate(offset)) tools.PlaceAlignmentHighlights();
}

void GLCanvas::ApplyRotation(Vec3 degrees) {
    if (commands.Rotate(degrees)) tools.PlaceAlignmentHighlights();
}

void GLCanvas::ApplyScale(float factor) {
    if (commands.Scale(factor)) tools.PlaceAlignmentHighlights();
}

// Center keeps an alignment tool active.
void GLCanvas::CenterSelection() {
    if (commands.Center()) tools.PlaceAlignmentHighlights();
}

void GLCanvas::CircularPattern(int count, bool radiusOverride, float radius, bool rotateCopies) {
    if (MakeCurrent()) InitGLOnce();  // the copies' meshes are built as the step shows them
    FinishPattern(commands.CircularPattern(count, radiusOverride, radius, rotateCopies), "Circular Pattern");
}

void GLCanvas::GridPattern(int countX, int countZ, bool mirrorX, bool mirrorZ, bool sizeOverride, float length,
                           float width) {
    if (MakeCurrent()) InitGLOnce();
    FinishPattern(commands.GridPattern(countX, countZ, mirrorX, mirrorZ, sizeOverride, length, width), "Grid Pattern");
}

void GLCanvas::FinishPattern(const SceneCommands::PatternResult& result, const char* caption) {
    if (result.message) ShowMessage(*result.message, caption, wxOK | wxICON_INFORMATION, this);
    if (result.changed) tools.PlaceAlignmentHighlights();
}
