#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace hg {

template <class T>
class FieldTable;

// A pressable widget: the pointer pressed and released on it (through the UI hit test) raises
// onClick once. Drawn as a filled rounded rectangle of its object's rectangle; its label is a
// Text on a child object.
class Button final : public Component {
  public:
    bool interactable = true;
    Color color{0.95f, 0.64f, 0.23f, 1};
    // In canvas units; the drawing keeps it within half of the shorter side.
    float cornerRadius = 40;
    Event<> onClick;

    static void Describe(FieldTable<Button>& fields);

  protected:
    // Pointer routing exists from the first button on, so a scene with buttons can be used.
    void Awake() override;
};

}  // namespace hg
