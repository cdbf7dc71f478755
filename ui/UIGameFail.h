#pragma once

#include "platform/core/Object.h"
#include "ui/UIDialog.h"

namespace hg {

template <class T>
class FieldTable;
class Button;

// The level is lost: play it again or go home, either way for a heart.
class UIGameFail final : public UIDialog {
  public:
    Ref<Button> btnReplay;
    Ref<Button> btnHome;

    static void Describe(FieldTable<UIGameFail>& fields);

    // The lost level says so: the levelFail sound as the dialog comes up.
    void Show() override;
    void OnReplay();
    void OnClose();

  protected:
    void Start() override;
};

}  // namespace hg
