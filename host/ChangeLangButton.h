#pragma once

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// The scene's binding of a button to the language switch: a press of the button on this
// object switches between Chinese and English (ButtonMgr::changeLang).
class ChangeLangButton final : public Component {
  public:
    static void Describe(FieldTable<ChangeLangButton>& fields);

  protected:
    void Start() override;
};

}  // namespace hg
