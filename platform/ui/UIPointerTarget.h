#pragma once

#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

class Button;
class GameObject;

// What the pointer reaches on the UI. The topmost widget under the point that stops the
// pointer has it: a button, or an image that is a raycast target, when it is active and
// enabled under canvas groups that all block input (interactable does not matter: a locked
// dialog still covers what lies under it). A modal group (every dialog's) stops it anywhere on
// the canvas. So a hidden panel, which does not block, lets the pointer through, and nothing
// under a dialog can be pressed.
//
// Only buttons are clicked: the widget on top clicks the first button from it up through its
// parents, when that button takes the pointer: active and enabled, its own flag on, and every
// canvas group above it (its own object's included) interactable and blocking input. A press
// that the UI stops never reaches the board, even when nothing is clicked.
class UIPointerTarget final {
  public:
    // The button a press at a canvas point clicks: the one the topmost pointer stopper belongs
    // to (drawn last: a later sibling over an earlier one, a child over its parent). None when
    // the point is covered by something that is not a button taking the pointer, or bare.
    static Button* ButtonAt(Vector2 canvasPoint);

    // The topmost object under a canvas point whose button or raycast-target image stops the
    // pointer, or the topmost modal group that blocks input, wherever the point is; none when
    // the pointer would reach what lies under the UI.
    static GameObject* BlockerAt(Vector2 canvasPoint);

    // Why the button does not take the pointer now ("its canvas group on UIHome is not
    // interactable"); none when it does.
    static std::optional<std::string> WhyNotTaking(const Button& button);

    // The object's place in the scene, root first ("Canvas/UIHome/PlayButton"), for messages.
    static std::string PathOf(const GameObject& object);
};

// Turns the primary pointer into button clicks: the button under the press is held, and the
// release clicks it when it lands on that same button and the button still takes the pointer.
// A press that is dragged off and released elsewhere clicks nothing. Runs at the start of the
// frame, before any Update, so a click's effects are seen by the whole frame.
//
// It also remembers whether the current press landed on the UI, for what lies under the UI
// (the board) to leave that press alone: see PressTakenByUI.
class UIPointer final : public EngineSystem {
  public:
    // Made and put into the engine on first use (the first button or image does).
    static UIPointer& Get();

    // Whether the current press of the primary pointer (down in this frame, or held since)
    // began on a button or a raycast-target image, as the player saw the UI when it went down.
    // Stays true up to and including the frame of its release. Answered before any Update,
    // so every component of a frame gets the same answer; false while no UI widget exists.
    static bool PressTakenByUI();

    void OnFrameStage(FrameStage stage) override;
    void OnEngineReset() override {
        pressed_.Reset();
        pressTaken_ = false;
    }

  private:
    UIPointer();
    void Click(Button& button) const;

    Ref<Button> pressed_;
    bool pressTaken_ = false;
};

}  // namespace hg
