#pragma once

#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

class Button;
class GameObject;

// What the pointer reaches on the UI. Only buttons catch the pointer; a button takes it when
// it is active and enabled, its own flag is on, and every canvas group above it (its own
// object's included) is interactable, blocks input and is not fully transparent. So a hidden
// panel, which is all three, lets the pointer through to what lies under it.
class UIHitTest final {
  public:
    // The topmost button under a canvas point that takes the pointer: the one drawn last, a
    // later sibling over an earlier one, a child over its parent. None when no such button is
    // there.
    static Button* ButtonAt(Vector2 canvasPoint);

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
class UIPointer final : public EngineSystem {
  public:
    // Made and put into the engine on first use.
    static UIPointer& Get();

    void OnFrameStage(FrameStage stage) override;
    void OnEngineReset() override { pressed_.Reset(); }

  private:
    UIPointer();
    void Click(Button& button) const;

    Ref<Button> pressed_;
};

}  // namespace hg
