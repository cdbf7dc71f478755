#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class CanvasGroup;

// A full-screen panel. Showing and hiding only change its canvas group, never its object's
// active flag, so a hidden panel is transparent, ignores input and keeps running.
class UIPanel : public Component {
  public:
    Ref<CanvasGroup> canvasGroup;

    static void Describe(FieldTable<UIPanel>& fields);

    virtual void Show();
    virtual void Hide();
    bool IsShown() const;
    // Which showing this is, counted by Show: what was asked for during one showing (a
    // rewarded video) can tell whether the panel is still in that showing when the answer comes.
    int32_t Showing() const { return showings_; }
    bool IsStillShowing(int32_t showing) const { return IsShown() && showings_ == showing; }

  protected:
    void Awake() override;

  private:
    int32_t showings_ = 0;
};

}  // namespace hg
