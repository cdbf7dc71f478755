#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Loaded.h"

// An RGB picture in memory and its PNG file, written and read without any drawing library.

namespace hg::levelart {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row from the top

    Picture(int w, int h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
    void Fill(int x0, int y0, int x1, int y1, Rgb colour);  // [x0, x1) x [y0, y1), clipped
};

// Why the picture could not be written, or nothing.
std::optional<std::string> SavePng(const Picture& picture, const std::filesystem::path& file);

// The mean colour of a PNG's pixels, each weighted by its alpha; 8-bit RGB or RGBA, not
// interlaced (what our tools write); the error names the file and why it cannot be read.
Loaded<std::array<double, 3>> MeanPngColour(const std::filesystem::path& file);

}  // namespace hg::levelart
