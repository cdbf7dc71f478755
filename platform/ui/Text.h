#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

template <class T>
class FieldTable;

// A text widget: what it shows and how. Drawn by the window backend with the bundled font,
// centred in its object's rectangle (see FitText for a text that does not fit it).
class Text final : public Component {
  public:
    std::string text;
    Color color = Color::White();
    // The largest size it is drawn at, in canvas units: a text too wide shrinks, then wraps.
    int fontSize = 48;

    static void Describe(FieldTable<Text>& fields);
};

}  // namespace hg
