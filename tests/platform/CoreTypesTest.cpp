/*
 * Checks that Format fills numbered placeholders as expected, and that an Event tolerates its
 * listener list changing while Invoke is running. Each event test raises twice, because the second
 * raise shows the lasting effect of the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Format.h"

namespace hg {
namespace {

enum class Fruit { Apple, Pear };
std::string_view EnumName(Fruit f) {
    return f == Fruit::Apple ? "Apple" : "Pear";
}

TEST(FormatTest, CompositeFormats) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    // Zero padding sets a minimum width, so 100 stays whole, and the minus sign is not counted: -5
    // gives "-05". An index with no argument stays as text.
    const std::vector<Case> cases = {
        {"02:05", Format("{0:00}:{1:00}", 2, 5)},
        {"100:00", Format("{0:00}:{1:00}", 100, 0)},
        {"Level 07", Format("Level {0:D2}", 7)},
        {"x=3, y=-1", Format("x={0}, y={1}", 3, -1)},
        {"Pear and Apple", Format("{1} and {0}", Fruit::Apple, Fruit::Pear)},
        {"{2} stays", Format("{2} stays", 1)},
        {"{literal}", Format("{{literal}}")},
        {"-05", Format("{0:00}", -5)},
        {"第3关", Format("第{0}关", 3)},
        {"1.5", Format("{0}", 1.5)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(EventTest, ListenerAddedDuringRaiseWaitsForTheNextRaise) {
    Event<int> event;
    std::vector<int> seen;
    event.Subscribe([&](int v) {
        seen.push_back(v);
        // The size is 1 only during the first raise, so just one extra listener is added; raising
        // 2 then appends 2 and 20.
        if (seen.size() == 1) event.Subscribe([&](int w) { seen.push_back(w * 10); });
    });
    event.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    event.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 20}));
}

TEST(EventTest, UnsubscribeDuringRaiseDoesNotSkipOthers) {
    Event<> event;
    int first = 0;
    int second = 0;
    // Declared before subscribing because the lambda captures it by reference and reads it only
    // once Invoke runs.
    Event<>::Token firstToken = 0;
    firstToken = event.Subscribe([&] {
        ++first;
        event.Unsubscribe(firstToken);
    });
    event.Subscribe([&] { ++second; });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace hg
