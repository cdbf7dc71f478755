#pragma once

#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;

// The first level's hint: a hand that shows the player which way to drag.
class UITutorial final : public UIPanel {
  public:
    static void Describe(FieldTable<UITutorial>& fields);
};

}  // namespace hg
