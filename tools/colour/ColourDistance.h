#pragma once

#include <array>
#include <string_view>

// How different two colours look: CIEDE2000 between their CIELAB values (sRGB, D65), for
// normal vision and for the three dichromacies simulated with the matrices of Machado,
// Oliveira and Fernandes (2009) at full severity.

namespace hg::colour {

struct Rgb {
    double r = 0, g = 0, b = 0;  // sRGB, 0..1
};

struct Lab {
    double l = 0, a = 0, b = 0;
};

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array kVisions{Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                     Vision::Tritanopia};
std::string_view VisionName(Vision vision);

Lab ToLab(Rgb colour);
double DeltaE2000(const Lab& first, const Lab& second);
// The colour as a viewer with that vision sees it, back in sRGB (clipped to 0..1).
Rgb Simulate(Rgb colour, Vision vision);

// The smallest CIEDE2000 over the four visions, and the vision it is smallest for.
struct Closeness {
    double deltaE = 0;
    Vision vision = Vision::Normal;
};
Closeness WorstCase(Rgb first, Rgb second);

}  // namespace hg::colour
