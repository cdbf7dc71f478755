#pragma once

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// Stops the game clock while its object is active: enabling sets the time scale to 0,
// disabling back to 1 (always 1: the scale before is not remembered, so with two such objects
// the first one switched off restarts the clock).
class Pause final : public Component {
  public:
    static void Describe(FieldTable<Pause>&) {}

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hg
