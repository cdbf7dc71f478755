#pragma once

#include "platform/core/Object.h"
#include "ui/UIDialog.h"

namespace hg {

template <class T>
class FieldTable;
class Button;

// Asked from the in-game replay button, with the clock stopped: start the level again for a
// heart, or close and play on with the time that was left.
class UIReplay final : public UIDialog {
  public:
    Ref<Button> replayBtn;
    Ref<Button> closeBtn;

    static void Describe(FieldTable<UIReplay>& fields);

    void OnReplayBtnClick();
    void OnCloseBtnClick();

  protected:
    void Start() override;
};

}  // namespace hg
