#pragma once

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

  protected:
    void Awake() override;
};

}  // namespace hg
