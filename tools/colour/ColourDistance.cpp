/*
 * Measures how far apart two colours look to the player who tells them apart worst. WorstCase
 * passes both through Simulate for each vision in kVisions, converts them with ToLab, compares
 * them with DeltaE2000 and keeps the smallest distance. An Rgb holds gamma-encoded sRGB from 0 to
 * 1 throughout: Simulate and ToLab each make it linear for their own matrices, and Simulate
 * encodes its result again so that ToLab can take it. The functions keep no state.
 */
#include "tools/colour/ColourDistance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hg::colour {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado et al. 2009, severity 1.0; they act on linear RGB.
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
// In all three matrices each row adds up to 1 within rounding, so greys stay grey under every
// simulation.
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double FromLinear(double c) {
    // The matrices can leave the range: pure blue under protanopia gives a linear red of
    // -0.204868, which becomes 0 here.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

double Degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

// The hue angle in degrees, 0..360; 0 for a colour without chroma.
double Hue(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = Degrees(std::atan2(b, a));
    // atan2 gives -180 to 180, so -90 becomes 270.
    return h < 0 ? h + 360 : h;
}

// Rises from 0 for greys towards 1 for strong colours, with about 0.707 at a chroma of 25.
// DeltaE2000 uses it both to stretch the a axis and to scale the rotation term.
double Pow7Ratio(double c) {
    const double c7 = std::pow(c, 7);
    return std::sqrt(c7 / (c7 + std::pow(25.0, 7)));
}

}  // namespace

std::string_view VisionName(Vision vision) {
    switch (vision) {
        case Vision::Normal:
            return "normal vision";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

Lab ToLab(Rgb colour) {
    const double r = ToLinear(colour.r), g = ToLinear(colour.g), b = ToLinear(colour.b);
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const auto f = [](double t) {
        constexpr double kEpsilon = 216.0 / 24389;
        constexpr double kKappa = 24389.0 / 27;
        // The straight line replaces the cube root near black. Both give 6/29 at kEpsilon, so
        // there is no jump between them.
        return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
    };
    // The D65 white point.
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    // White comes out as l = 100 with a and b at 0, because each matrix row above adds up to its
    // white point value.
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula", with kL = kC = kH = 1.
double DeltaE2000(const Lab& first, const Lab& second) {
    const double c1 = std::hypot(first.a, first.b), c2 = std::hypot(second.a, second.b);
    // The a axis is stretched by up to half for weak colours and hardly at all for strong ones.
    const double g = 0.5 * (1 - Pow7Ratio((c1 + c2) / 2));
    const double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
    const double c1p = std::hypot(a1, first.b), c2p = std::hypot(a2, second.b);
    const double h1 = Hue(first.b, a1), h2 = Hue(second.b, a2);
    // If either colour has no chroma its hue means nothing: the hue difference is set to 0, and
    // meanH below stays the plain sum, which is the other colour's hue.
    const bool grey = c1p * c2p == 0;

    double dh = grey ? 0 : h2 - h1;
    // Takes the short way round the circle: from 350 to 10 degrees the difference is 20, not -340.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
    const double dL = second.l - first.l;
    const double dC = c2p - c1p;
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));

    const double meanL = (first.l + second.l) / 2;
    const double meanC = (c1p + c2p) / 2;
    double meanH = h1 + h2;
    if (!grey) {
        if (std::abs(h1 - h2) <= 180) {
            meanH = (h1 + h2) / 2;
        } else {
            // The mean must lie on the short arc too: 350 and 20 add up to 370 and give 5, while
            // 10 and 200 give 285.
            meanH = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
        }
    }
    const double t = 1 - 0.17 * std::cos(Radians(meanH - 30)) +
                     0.24 * std::cos(Radians(2 * meanH)) + 0.32 * std::cos(Radians(3 * meanH + 6)) -
                     0.20 * std::cos(Radians(4 * meanH - 63));
    const double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double rC = 2 * Pow7Ratio(meanC);
    const double sL = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sC = 1 + 0.045 * meanC;
    const double sH = 1 + 0.015 * meanC * t;
    // This term links the chroma and hue differences for strong blues. It peaks at a mean hue of
    // 275, where dTheta is 30, and fades quickly on both sides.
    const double rT = -std::sin(Radians(2 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

Rgb Simulate(Rgb colour, Vision vision) {
    const Matrix* m = vision == Vision::Protanopia     ? &kProtanopia
                      : vision == Vision::Deuteranopia ? &kDeuteranopia
                      : vision == Vision::Tritanopia   ? &kTritanopia
                                                       : nullptr;
    // Normal vision returns the colour untouched, without the clamping that the other visions go
    // through.
    if (!m) return colour;
    const std::array<double, 3> in{ToLinear(colour.r), ToLinear(colour.g), ToLinear(colour.b)};
    std::array<double, 3> out{};
    for (size_t row = 0; row < 3; ++row) {
        for (size_t k = 0; k < 3; ++k) out[row] += (*m)[row][k] * in[k];
    }
    return {FromLinear(out[0]), FromLinear(out[1]), FromLinear(out[2])};
}

Closeness WorstCase(Rgb first, Rgb second) {
    Closeness worst{INFINITY, Vision::Normal};
    for (Vision vision : kVisions) {
        const double d =
            DeltaE2000(ToLab(Simulate(first, vision)), ToLab(Simulate(second, vision)));
        // The infinite start lets the first vision in, and the strict comparison keeps the earlier
        // vision when two are equally close.
        if (d < worst.deltaE) worst = {d, vision};
    }
    return worst;
}

}  // namespace hg::colour
