#include "platform/core/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace hg {
namespace {

// The web build reads numbers through the strtod form; it must agree with std::from_chars,
// which the desktop uses, on every text a script or a state path can hold.
TEST(CharConvTest, StrtodFormAgreesWithTheStandardLibrary) {
    const char* texts[] = {"0",   "1",    "-2.5",  "0.05", "1e3",  "1E-2", "  1", "+1",
                           "-+1", "0x10", "-0x1",  "1.5x", "abc",  "",     ".5",  "5.",
                           "inf", "-nan", "1e999", "-0",   "12 3", "1e",   "--1", "\t2"};
    for (const std::string text : texts) {
        double standard = -7;
        double strtod = -7;
        const auto a = std::from_chars(text.data(), text.data() + text.size(), standard);
        const auto b = FromCharsByStrtod(text.data(), text.data() + text.size(), strtod);
        EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
        EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << '"' << text << '"';
        if (a.ec != std::errc()) {
            EXPECT_EQ(strtod, -7) << '"' << text << '"';
        } else if (standard == standard) {  // NaN equals nothing
            EXPECT_EQ(standard, strtod) << '"' << text << '"';
            EXPECT_EQ(std::signbit(standard), std::signbit(strtod)) << '"' << text << '"';
        }
    }
}

}  // namespace
}  // namespace hg
