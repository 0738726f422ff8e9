// The browser build's stand-in for floating-point std::from_chars gives the real one's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/compat.h"

namespace {

TEST(CompatTest, DoubleParsingByStrtodAgreesWithFromChars) {
    // Several texts are ones that plain strtod reads differently: it skips the space in " 1",
    // takes the plus in "+1" and reads "0x10" as 16, where from_chars refuses the first two and
    // stops after the 0 of the third.
    const char* cases[] = {"1.5",  "-2",    "0",     "-0",   "1e3",    "2.5E-2", ".5",  "5.",      "-.5",
                           "1e",   "1.5x",  "0x10",  "0X1p3", "12abc", "inf",    "-inf", "nan",    "infinity",
                           "1e999", "-1e999", "",     " 1",   "\t1",    "+1",    "-",   "e5",      "abc",
                           "1 2",  "00012", "1e-5000", "4.9e-324", "1.7976931348623157e308"};
    for (const char* text : cases) {
        const std::string s = text;
        // None of the texts gives -7, so finding it afterwards shows a result left unwritten.
        double real = -7, ours = -7;
        auto want = std::from_chars(s.data(), s.data() + s.size(), real);
        auto got = compat::FromCharsByStrtod(s.data(), s.data() + s.size(), ours);
        EXPECT_EQ(got.ec, want.ec) << '"' << s << '"';
        EXPECT_EQ(got.ptr - s.data(), want.ptr - s.data()) << '"' << s << '"';
        // NaN equals nothing, itself included, so EXPECT_EQ cannot compare it.
        if (want.ec == std::errc() && std::isnan(real)) EXPECT_TRUE(std::isnan(ours)) << '"' << s << '"';
        else if (want.ec == std::errc()) EXPECT_EQ(ours, real) << '"' << s << '"';
        else EXPECT_EQ(ours, -7) << "untouched on failure: \"" << s << '"';
    }
}

}  // namespace
