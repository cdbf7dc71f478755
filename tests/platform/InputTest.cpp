#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace hg::test {
namespace {

class InputTest : public testing::Test {
  protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // 'd' down, 'm' move, 'u' up, queued in order before one frame.
    static void Queue(const std::vector<std::pair<char, Vector2>>& events) {
        for (auto [kind, at] : events) {
            if (kind == 'd') Input::QueuePointerDown(at);
            if (kind == 'm') Input::QueuePointerMove(at);
            if (kind == 'u') Input::QueuePointerUp(at);
        }
    }
};

// Events that land in one frame: the press keeps where it went down, the position is where the
// pointer ended up.
TEST_F(InputTest, PressInAFrameOfMovesKeepsWhereThePointerWentDown) {
    struct Case {
        const char* what;
        std::vector<std::pair<char, Vector2>> events;
        bool up, held;
        Vector2 downAt, at;
    };
    const Case cases[] = {
        {"a flick: down, then moves",
         {{'d', {10, 20}}, {'m', {40, 20}}, {'m', {90, 25}}},
         false,
         true,
         {10, 20},
         {90, 25}},
        {"a flick let go in the same frame",
         {{'d', {10, 20}}, {'m', {50, 20}}, {'u', {60, 20}}},
         true,
         false,
         {10, 20},
         {60, 20}},
        {"let go and pressed again: the second press counts",
         {{'u', {5, 5}}, {'d', {30, 40}}, {'m', {35, 40}}},
         true,
         true,
         {30, 40},
         {35, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input::Reset();
        Queue(c.events);
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetPointerDown());
        EXPECT_EQ(Input::GetPointerUp(), c.up);
        EXPECT_EQ(Input::GetPointer(), c.held);
        EXPECT_EQ(Input::pointerDownPosition(), c.downAt);
        EXPECT_EQ(Input::pointerPosition(), c.at);
    }
}

}  // namespace
}  // namespace hg::test
