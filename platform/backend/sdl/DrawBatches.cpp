#include "platform/backend/sdl/DrawBatches.h"

#include <algorithm>

namespace hg {
namespace {

// How far back a draw looks for its image, in batches, and how many of a batch's draws it
// compares itself with before it takes the batch as in its way: enough for a board's cells and
// a row of buttons, and a bound on the work for a board of thousands of blocks.
constexpr size_t kBatchesPassed = 16;
constexpr int kDrawsCompared = 64;

bool Overlap(const DrawBox& a, const DrawBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

DrawBox Union(const DrawBox& a, const DrawBox& b) {
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width);
    const float bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

void DrawBatches::Clear() {
    boxes_.clear();
    next_.clear();
    batches_.clear();
    order_.clear();
}

bool DrawBatches::TouchesAny(const Batch& batch, const DrawBox& box) const {
    if (!Overlap(batch.reach, box)) return false;
    int compared = 0;
    for (int draw = batch.first; draw >= 0; draw = next_[static_cast<size_t>(draw)]) {
        if (++compared > kDrawsCompared) return true;  // taken as touching: never wrong
        if (Overlap(boxes_[static_cast<size_t>(draw)], box)) return true;
    }
    return false;
}

void DrawBatches::Append(Batch& batch, int draw) {
    const DrawBox& box = boxes_[static_cast<size_t>(draw)];
    if (batch.first < 0) {
        batch.first = draw;
        batch.reach = box;
    } else {
        next_[static_cast<size_t>(batch.last)] = draw;
        batch.reach = Union(batch.reach, box);
    }
    batch.last = draw;
}

void DrawBatches::Add(const void* image, const DrawBox& box) {
    const int draw = static_cast<int>(boxes_.size());
    boxes_.push_back(box);
    next_.push_back(-1);
    // Back through the batches it would be drawn before, while it touches none of them.
    const size_t stop = batches_.size() > kBatchesPassed ? batches_.size() - kBatchesPassed : 0;
    for (size_t at = batches_.size(); at > stop; --at) {
        Batch& batch = batches_[at - 1];
        if (batch.image == image) {
            Append(batch, draw);
            return;
        }
        if (TouchesAny(batch, box)) break;
    }
    batches_.push_back(Batch{image, {}, -1, -1});
    Append(batches_.back(), draw);
}

const std::vector<int>& DrawBatches::Order() {
    order_.clear();
    for (const Batch& batch : batches_) {
        for (int draw = batch.first; draw >= 0; draw = next_[static_cast<size_t>(draw)]) {
            order_.push_back(draw);
        }
    }
    return order_;
}

}  // namespace hg
