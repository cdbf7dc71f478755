#pragma once

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// The space debug key: erases the whole preference store (only with debug keys on, so a
// stray space never costs a player their progress).
class ClearData final : public Component {
  public:
    static void Describe(FieldTable<ClearData>&) {}

  protected:
    void Update() override;
};

}  // namespace hg
