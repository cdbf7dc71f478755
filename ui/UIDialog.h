#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class CanvasGroup;

// A popup dialog. It pops in (fading in while it grows to its scale, overshooting a little)
// and out (fading while it shrinks to nothing), always through its canvas group: its object
// stays active, so a hidden dialog is a zero-scale, transparent widget that ignores input.
// It takes input from the first moment it grows and none from the first moment it shrinks;
// while it takes input it is modal: nothing under it takes a press.
class UIDialog : public Component {
  public:
    static constexpr float kShowSeconds = 0.3f;
    static constexpr float kHideSeconds = 0.2f;

    Ref<CanvasGroup> canvasGroup;
    Vector3 originalScale{1, 1, 1};

    static void Describe(FieldTable<UIDialog>& fields);

    virtual void Show() { ShowWithEffect(); }
    virtual void Hide() { HideWithEffect(); }
    void ShowWithEffect();
    void HideWithEffect();
    bool IsShown() const;
    // Shown or on its way in: true from the first moment it grows, false from the first moment
    // it shrinks.
    bool IsOpen() const;
    // Which showing this is, counted by ShowWithEffect: what was asked for during one showing
    // (a rewarded video) can tell whether the dialog is still open in that showing when the
    // answer comes.
    int32_t Showing() const { return showings_; }
    bool IsStillShowing(int32_t showing) const { return IsOpen() && showings_ == showing; }

  protected:
    void Awake() override;

  private:
    int32_t showings_ = 0;

    // A new effect replaces one still running, so the two never pull the dialog both ways.
    void StopEffect();
};

}  // namespace hg
