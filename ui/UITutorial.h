#pragma once

#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;

// The first level's hint: a hand that shows the player the drag that wins the level. The
// designer's clip gives the hand its timing; when the panel shows, the clip's keys are aimed
// at the board: the keys at the clip's first pose press on the block, the others let go where
// the block lies across the gate of its colour.
class UITutorial final : public UIPanel {
  public:
    static void Describe(FieldTable<UITutorial>& fields);

    void Show() override;

  private:
    void AimHandAtTheBoard();
};

}  // namespace hg
