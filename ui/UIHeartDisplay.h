#pragma once

#include "ui/HeartCounter.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;

// The heart panel, shown with the shop and some dialogs: the heart count and the time to the
// next refill. It looks again once a second for as long as it lives, shown or not.
class UIHeartDisplay final : public UIPanel, public HeartCounter {
  public:
    static void Describe(FieldTable<UIHeartDisplay>& fields);

  protected:
    void Start() override;
};

}  // namespace hg
