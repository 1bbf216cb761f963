#pragma once
// The MODEL TOOLS card's commands on the selected parts: Move, Rotate and Scale through their
// dialogs, Pattern, Center, and the Align to Face and Align Midplane tools. Scale is enabled
// exactly while there is a selection.
class CommandHost;
class wxCommandEvent;

class PartTools {
public:
    explicit PartTools(CommandHost& host) : host_(host) {}
    PartTools(const PartTools&) = delete;
    PartTools& operator=(const PartTools&) = delete;

    // Binds the card's buttons on the window.
    void Bind();
    // The commands that need a selection follow it (run on idle).
    void UpdateStates();

private:
    void Move();
    void Rotate();
    void Scale();
    void Pattern();

    CommandHost& host_;
};
