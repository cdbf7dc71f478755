#pragma once

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// Reports state 0 to the host when it starts.
class gg final : public Component {
  public:
    static void Describe(FieldTable<gg>&) {}

    void gg1() const;

  protected:
    void Start() override { gg1(); }
};

}  // namespace hg
