#pragma once

#include <vector>

// The order in which a frame's draws are handed to the renderer, so that draws of one image
// follow one another. Each change of image costs the renderer a new copy of its drawing state:
// llvmpipe, the software rasteriser of desktops without a graphics driver, keeps one of about
// 64 KB per change until the frame is rasterised, so a frame that alternates between images
// holds megabytes for nothing. Plain arithmetic on rectangles, so it can be checked without a
// display.

namespace hg {

// The pixels a draw may touch, in output pixels.
struct DrawBox {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

class DrawBatches {
  public:
    // Starts a new order.
    void Clear();
    // The next draw in painting order: `image` tells draws of one image apart (any pointer;
    // null for draws without one), `box` the pixels it may touch.
    void Add(const void* image, const DrawBox& box);
    // The draws added since Clear, by their number in the order they were added, regrouped:
    // a draw moves back to join the last earlier draws of its image when it touches none of
    // the draws it passes. Two draws that share a pixel keep their order, so the picture is
    // the same pixel for pixel.
    const std::vector<int>& Order();

  private:
    struct Batch {
        const void* image = nullptr;
        DrawBox reach;   // all its draws' boxes
        int first = -1;  // its draws, chained through next_
        int last = -1;
    };

    bool TouchesAny(const Batch& batch, const DrawBox& box) const;
    void Append(Batch& batch, int draw);

    std::vector<DrawBox> boxes_;
    std::vector<int> next_;
    std::vector<Batch> batches_;
    std::vector<int> order_;
};

}  // namespace hg
