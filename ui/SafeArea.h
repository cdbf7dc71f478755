#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class RectTransform;

// Keeps its rectangle inside the screen's safe area (clear of a notch and a home bar), as the
// screen was when the component was created.
class SafeArea final : public Component {
  public:
    Ref<RectTransform> panel;

    static void Describe(FieldTable<SafeArea>& fields);

  protected:
    void Awake() override;
};

}  // namespace hg
