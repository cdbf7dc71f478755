#pragma once

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// Switches its own object off after each frame's updates: an object carrying it shows for at
// most one frame after each activation.
class ForceQuit final : public Component {
  public:
    static void Describe(FieldTable<ForceQuit>&) {}

  protected:
    void LateUpdate() override;
};

}  // namespace hg
