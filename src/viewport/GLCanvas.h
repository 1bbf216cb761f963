#pragma once
// The main 3D viewport. (Skeleton: the viewport work fills in GL, rendering, input and picking.)
#include <wx/glcanvas.h>

#include <functional>
#include <vector>

#include "fixture/FixtureDefinition.h"
#include "viewport/ModelObject.h"

class GLCanvas : public wxGLCanvas {
public:
    explicit GLCanvas(wxWindow* parent);
    ~GLCanvas() override;

    void SetMode(InteractionMode mode);
    InteractionMode GetMode() const { return mode; }

    // Empties the whole scene (New Project, Open Project).
    void ClearScene();
    // Change Fixture: releases and removes the halves, the parting outline and the vents.
    void ClearFixture();
    // Hands the fixture's injection points to the viewport and selects one (-1: none).
    void SetInjectionPoints(const std::vector<InjectionPoint>& points, int selected);
    // Frames the camera on the bounds of every part and half (the F key; first import).
    void FrameScene();

    std::vector<ModelObject> models;
    std::vector<ModelObject> halves;
    std::vector<int> selection;
    std::vector<ClipboardEntry> clipboard;
    std::vector<std::pair<float, float>> partingOutline;
    std::vector<InjectionPoint> injectionPoints;
    int selectedInjectionPoint = -1;
    std::function<void()> onSceneEdited;

private:
    wxGLContext* context = nullptr;
    InteractionMode mode = InteractionMode::Idle;
};
