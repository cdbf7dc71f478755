#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// An RGB picture in memory and its PNG file, written without any drawing library.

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

}  // namespace hg::levelart
