#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

template <class T>
class FieldTable;

// A text widget: what it shows and how. Drawn by the window backend with the bundled font.
class Text final : public Component {
  public:
    std::string text;
    Color color = Color::White();
    int fontSize = 48;

    static void Describe(FieldTable<Text>& fields);
};

}  // namespace hg
