// Numbers on the command line: a value that is not a finite number in its
// range is refused with the usage line and exit code 2, and the message says
// the range in plain numbers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

using testing::HasSubstr;
using testing::Not;

namespace {

struct Parsed {
    // The defaults differ from what a refusal gives: exitCode starts at -1, so a 2 must have come
    // from the parser.
    bool ok = false;
    int exitCode = -1;
    std::string said;  // stderr
    app::Options options;
};

Parsed parse(std::vector<std::string> args) {
    // The program name goes in before the pointers are taken, since inserting may move the strings
    // that argv points into. args is a copy, so the caller's list is untouched.
    args.insert(args.begin(), "transit-driver");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    testing::internal::CaptureStderr();
    auto o = app::parseCommandLine(int(argv.size()), argv.data(), p.exitCode);
    p.said = testing::internal::GetCapturedStderr();
    p.ok = o.has_value();
    // On a refusal the options keep their defaults, so check ok before reading them.
    if (o) p.options = *o;
    return p;
}

}  // namespace

TEST(CommandLine, SecondsThatAreNotAPlainNumberOfSecondsAreRefused) {
    // Covers values that aren't finite, 1e400, which is too large for a double, finite ones
    // outside the range (1000001 is just past the top), and text that is no number.
    for (const char* value : {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e18", "1e400", "-1", "1000001",
                              "ten", ""}) {
        SCOPED_TRACE(std::string("--seconds '") + value + "'");
        Parsed p = parse({"--headless", "--seconds", value});
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.exitCode, 2);
        EXPECT_THAT(p.said, HasSubstr("usage: transit-driver"));
        EXPECT_THAT(p.said, HasSubstr("from 0 to 1000000"));
        EXPECT_LT(p.said.size(), 400u) << p.said;
    }
}

TEST(CommandLine, SecondsInRangeAreTaken) {
    struct Case {
        const char* value;
        double seconds;
    };
    // Both ends of the range are included, and exponents are accepted when the value fits.
    for (Case c : {Case{"0", 0.0}, Case{"2.5", 2.5}, Case{"1e3", 1000.0}, Case{"1000000", 1e6}}) {
        SCOPED_TRACE(c.value);
        Parsed p = parse({"--headless", "--seconds", c.value});
        ASSERT_TRUE(p.ok) << p.said;
        EXPECT_EQ(p.options.seconds, c.seconds);
    }
}

TEST(CommandLine, RangesAreSaidInPlainNumbers) {
    struct Case {
        std::vector<std::string> args;
        const char* range;
    };
    // Each case puts the refused value last, which is what the trace below prints.
    const Case cases[] = {
        {{"--headless", "--monkey", "1", "--events", "0"}, "from 1 to 1000000000"},
        {{"--headless", "--monkey", "1", "--events", "-5"}, "from 1 to 1000000000"},
        {{"--headless", "--monkey", "1", "--events", "1e12"}, "from 1 to 1000000000"},
        {{"--width", "100"}, "320 to 7680"},
        {{"--autoplay", "--level", "16"}, "1 to 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Parsed p = parse(c.args);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.exitCode, 2);
        EXPECT_THAT(p.said, HasSubstr(c.range));
        // A huge limit printed in fixed notation would show a long run of zeros, and
        // std::to_string on a double would end in ".000000".
        EXPECT_THAT(p.said, Not(HasSubstr("000000000000000000000")));
        EXPECT_THAT(p.said, Not(HasSubstr(".000000")));
    }
    // The same flags with a value in range pass, so the refusals above come from the number and
    // not from the combination of flags.
    Parsed ok = parse({"--headless", "--monkey", "1", "--events", "200000"});
    ASSERT_TRUE(ok.ok) << ok.said;
    EXPECT_EQ(ok.options.monkeyEvents, 200000);
}
