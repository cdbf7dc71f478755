#pragma once

#include "platform/core/Component.h"
#include "ui/HeartCounter.h"

namespace hg {

template <class T>
class FieldTable;

// The heart bar, always where the designers put it: the heart count and the time to the next
// refill. It looks again once a second for as long as it lives, shown or not.
class BarHeartManager final : public Component, public HeartCounter {
  public:
    static void Describe(FieldTable<BarHeartManager>& fields);

  protected:
    void Start() override;
};

}  // namespace hg
