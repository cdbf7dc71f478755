#pragma once

#include <string>
#include <vector>

namespace hg {

class TextMeasure;

// A text that leaves its box, or two widgets that a player sees on top of each other.
struct LayoutFault {
    std::string screen;  // the object below the root the widget belongs to
    std::string label;   // the widget's object, its path from the screen
    std::string text;    // what it shows ("" for a button or a picture)
    std::string what;    // what is wrong, naming the other widget for an overlap
};

// Lays out the UI of the scene as a window whose canvas is `pixelWidth` x `pixelHeight`
// pixels draws it, and finds:
// - every text of every object, shown or hidden, active or not, that runs out of its box even once
//   it has shrunk and wrapped (see FitText);
// - every two widgets that overlap on what is shown now: texts (by their ink), buttons and
//   pictures that keep their proportions (icons, badges); strips, cards and backgrounds are
//   the ground they stand on. A widget inside another (a caption on its button) is not an
//   overlap, and what lies under a full-canvas cover (a dialog's dimmed background) is not
//   seen.
std::vector<LayoutFault> CheckLayout(TextMeasure& measure, int pixelWidth, int pixelHeight);

}  // namespace hg
