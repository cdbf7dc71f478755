#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class UILevelCard;

// The way through the levels on the home screen: a strip of cards, a few levels done (with
// their best times), the one to play next and a few ahead. Past the last level it shows the
// last ones, all done.
class UILevelPath final : public Component {
  public:
    // The strip's slots, left to right, laid out evenly by the scene.
    std::vector<Ref<UILevelCard>> cards;
    // How many done levels stand before the one to play next, where there are that many.
    int32_t doneShown = 2;

    static void Describe(FieldTable<UILevelPath>& fields);

    // Shows the levels round `current` out of `levelCount`, with the best times stored.
    void Refresh(int32_t current, int32_t levelCount);

  protected:
    void Awake() override;

  private:
    // Where each slot stands in the scene's layout: fewer levels than slots sit in the middle.
    std::vector<Vector2> slotPositions_;
};

// The first level the strip shows: `doneShown` before the current one, moved back so that a
// full strip of `slots` still fits before the end, and never before level 1.
int32_t FirstShownLevel(int32_t current, int32_t levelCount, int32_t slots, int32_t doneShown);

}  // namespace hg
