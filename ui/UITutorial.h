#pragma once

#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Animation.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;

// The hand that shows the player a drag: the first level's drag that wins it, or the hint's
// drag. The designer's clip gives the hand its timing; when the panel shows, the clip's keys
// are aimed at the board: the keys at the clip's first pose press on the block, the others let
// go where the drag ends, and between them the hand passes every turn of the drag's way.
class UITutorial final : public UIPanel {
  public:
    // The first level's words ("hold the block, drag it to the gate"); may be empty.
    Ref<GameObject> label;

    static void Describe(FieldTable<UITutorial>& fields);

    // The first level's drag, with its words.
    void Show() override;
    // A drag along `way`, world points from the press to the release, without the words.
    void ShowDrag(const std::vector<Vector2>& way);

  private:
    void AimHand(const std::vector<Vector2>& way);

    // The designer's clip as the scene gave it: every aim starts again from it.
    std::optional<AnimationClip> designerClip_;
};

}  // namespace hg
