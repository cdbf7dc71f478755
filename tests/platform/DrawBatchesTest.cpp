/*
 * Checks the order in which DrawBatches hands back a list of draws, given only the image address
 * and the box of each. OrderOf feeds the draws in and returns indices into the input list, so {0,
 * 2, 1} means the third draw moved ahead of the second. A table pins exact orders for small
 * layouts, random lists check that touching draws keep their order, and a row of cells counts how
 * often the image changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/backend/sdl/DrawBatches.h"

namespace hg {
namespace {

struct Draw {
    int image;  // 0 for a draw without one
    DrawBox box;
};

// Stands in for the textures: distinct addresses, and null for image 0.
const void* ImageOf(int image) {
    // Static, so a given image number yields the same address on each call and can be compared
    // between draws. Image numbers must stay below 16.
    static const char images[16] = {};
    return image == 0 ? nullptr : &images[image];
}

std::vector<int> OrderOf(const std::vector<Draw>& draws) {
    DrawBatches batches;
    batches.Clear();
    for (const Draw& draw : draws) batches.Add(ImageOf(draw.image), draw.box);
    return batches.Order();
}

bool Touch(const DrawBox& a, const DrawBox& b) {
    // The comparisons are strict, so a shared edge is no touch: a box from 0 to 10 beside one
    // starting at 10 fails 10 < 10.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(DrawBatches, DrawsOfOneImageComeTogetherOnlyWhereNothingBetweenTouchesThem) {
    const DrawBox left{0, 0, 10, 10};
    const DrawBox right{20, 0, 10, 10};
    const DrawBox overRight{25, 5, 10, 10};
    const struct {
        const char* what;
        std::vector<Draw> draws;
        std::vector<int> order;
    } cases[] = {
        {"two cells, each a floor with a gate over it: the floors first",
         {{1, left}, {2, left}, {1, right}, {2, right}},
         {0, 2, 1, 3}},
        {"the second floor lies under the first gate: the order stays",
         {{1, left}, {2, {5, 0, 20, 10}}, {1, right}},
         {0, 1, 2}},
        {"a draw over the one it would jump keeps its place",
         {{1, left}, {2, right}, {1, overRight}},
         {0, 1, 2}},
        {"draws without an image group like any other",
         {{0, left}, {3, left}, {0, right}},
         {0, 2, 1}},
        {"boxes that only meet at an edge do not touch",
         {{1, left}, {2, {10, 0, 10, 10}}, {1, {20, 0, 10, 10}}},
         {0, 2, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrderOf(c.draws), c.order) << c.what;
    }
}

// Whatever the draws, each comes once, and two that share a pixel keep their order: the
// picture cannot change.
TEST(DrawBatches, RegroupingNeverSwapsTwoDrawsThatTouch) {
    std::mt19937 random(19);
    std::uniform_real_distribution<float> place(0, 200);
    std::uniform_real_distribution<float> size(1, 60);
    std::uniform_int_distribution<int> image(0, 4);
    for (int round = 0; round < 100; ++round) {
        // Lists of 1 to 90 draws; rounds 90 to 99 go through the lengths 1 to 10 again with other
        // boxes.
        std::vector<Draw> draws(static_cast<size_t>(1 + round % 90));
        for (Draw& draw : draws)
            draw = {image(random), {place(random), place(random), size(random), size(random)}};
        const std::vector<int> order = OrderOf(draws);
        ASSERT_EQ(order.size(), draws.size());
        // -1 marks a draw not yet placed. With equal sizes and no index seen twice, no draw can be
        // missing either.
        std::vector<int> position(draws.size(), -1);
        for (size_t at = 0; at < order.size(); ++at) {
            ASSERT_EQ(position[static_cast<size_t>(order[at])], -1) << "drawn twice";
            position[static_cast<size_t>(order[at])] = static_cast<int>(at);
        }
        for (size_t a = 0; a < draws.size(); ++a) {
            for (size_t b = a + 1; b < draws.size(); ++b) {
                if (Touch(draws[a].box, draws[b].box)) {
                    ASSERT_LT(position[a], position[b]) << "round " << round;
                }
            }
        }
    }
}

// A wall of gates, each a shadow, a gate and its rim in that order, as a board lists them:
// three changes of image instead of one per draw.
TEST(DrawBatches, ARowOfGatesTakesOneRunPerImage) {
    std::vector<Draw> draws;
    for (int cell = 0; cell < 20; ++cell) {
        // Cells are 48 apart and boxes 44 wide, the first from 2 to 46 and the next from 50, so
        // neighbours never touch. The three draws of one cell share a box and must keep their
        // order.
        const DrawBox box{48.0f * static_cast<float>(cell) + 2, 0, 44, 44};
        for (int image = 1; image <= 3; ++image) draws.push_back({image, box});
    }
    const std::vector<int> order = OrderOf(draws);
    int changes = 0;
    for (size_t at = 1; at < order.size(); ++at) {
        changes += draws[static_cast<size_t>(order[at])].image !=
                   draws[static_cast<size_t>(order[at - 1])].image;
    }
    // Sixty draws in three runs have two boundaries between them; in the listed order there would
    // be 59.
    EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace hg
