// The program's command line.
#include <gtest/gtest.h>

#include "app/command_line.h"

using namespace app;

namespace {

// The list starts at the first option, without the program's name: a bare word in it is an error.
std::variant<Options, OptionsError> parse(std::vector<std::string_view> args) {
    return parse_options(args);
}

TEST(HeadlessOptions, EveryOption) {
    // --repeat takes two values, the delay first, so 250 becomes repeat_delay and 33
    // repeat_interval. 4294967295 is the top of the range --time-limit accepts. --headless is
    // allowed here because --script comes with it.
    auto r = parse({"--headless", "--script", "s.txt", "--no-mouse", "--repeat", "250", "33",
                    "--time-limit", "4294967295", "--version", "--help"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    // A reference into r, not a copy, so the checks through it must stand before r is assigned
    // again.
    const Options& o = std::get<Options>(r);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_TRUE(o.no_mouse);
    EXPECT_EQ(o.repeat_delay, 250u);
    EXPECT_EQ(o.repeat_interval, 33u);
    EXPECT_EQ(o.time_limit, 4294967295u);
    EXPECT_TRUE(o.version);
    EXPECT_TRUE(o.help);

    // Needs a parse of its own, since --record-run goes with neither --headless nor --record.
    r = parse({"--record-run", "run.txt"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    EXPECT_EQ(std::get<Options>(r).record_run, "run.txt");
    EXPECT_TRUE(std::get<Options>(r).record.empty());

    r = parse({"--record", "r.txt", "--fullscreen", "--scale", "3", "--integer"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    const Options& w = std::get<Options>(r);
    EXPECT_FALSE(w.headless);
    EXPECT_EQ(w.record, "r.txt");
    EXPECT_TRUE(w.fullscreen);
    EXPECT_EQ(w.scale, 3);
    EXPECT_TRUE(w.integer);
}

TEST(HeadlessOptions, Defaults) {
    // An empty command line is valid. The scale of 0 lies outside the 1 to 16 that --scale takes,
    // so it cannot be confused with a scale the user gave.
    auto r = parse({});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    const Options& o = std::get<Options>(r);
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.script.empty());
    EXPECT_FALSE(o.no_mouse);
    EXPECT_EQ(o.scale, 0);
    EXPECT_EQ(o.repeat_delay, 500u);
    EXPECT_EQ(o.repeat_interval, 92u);
    EXPECT_FALSE(o.time_limit);
}

TEST(HeadlessOptions, Errors) {
    struct Case {
        std::vector<std::string_view> args;
        const char* message;
    };
    // Messages are compared whole. With two values the message names the one at fault: "500" alone
    // passes as the delay and the interval is reported missing, while "-1" fails as the delay
    // before 30 matters. The case of --headless with --record has no script either, yet must
    // report the recording, so that conflict takes precedence over the missing script.
    const Case cases[] = {
        {{"--script"}, "--script needs a file name"},
        {{"--headless", "--record"}, "--record needs a file name"},
        {{"--scale", "0"}, "--scale: bad scale '0' (1 to 16)"},
        {{"--scale", "two"}, "--scale: bad scale 'two' (1 to 16)"},
        {{"--repeat", "500"}, "--repeat needs a number (interval)"},
        {{"--repeat", "500", "0"}, "--repeat: bad interval '0' (1 to 10000)"},
        {{"--repeat", "-1", "30"}, "--repeat: bad delay '-1' (0 to 10000)"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"level1.lvd"}, "unexpected argument 'level1.lvd'"},
        {{"--headless", "--record", "r.txt"},
         "--record records a session in the window; it cannot run headless"},
        {{"--record-run", "r.txt", "--headless", "--script", "s.txt"},
         "--record-run records a session in the window; it cannot run headless"},
        {{"--record-run"}, "--record-run needs a file name"},
        {{"--record", "a.txt", "--record-run", "b.txt"},
         "--record and --record-run: one recording at a time"},
        // An empty name is no name: it would name no file, or the current folder.
        {{"--headless", "--script", ""}, "--script needs a file name"},
        {{"--record", ""}, "--record needs a file name"},
        {{"--headless"},
         "--headless needs --script FILE: a run without a window takes its input from a script"},
        {{"--time-limit"}, "--time-limit needs a number (time limit in ms)"},
        {{"--time-limit", "0"}, "--time-limit: bad time limit in ms '0' (1 to 4294967295)"},
        {{"--time-limit", "4294967296"},
         "--time-limit: bad time limit in ms '4294967296' (1 to 4294967295)"},
        {{"--time-limit", "5s"}, "--time-limit: bad time limit in ms '5s' (1 to 4294967295)"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        // Stops the test here, because std::get on the other alternative would throw.
        ASSERT_TRUE(std::holds_alternative<OptionsError>(r)) << c.message;
        EXPECT_EQ(std::get<OptionsError>(r).message, c.message);
    }
}

TEST(HeadlessOptions, HelpListsEveryOption) {
    std::string text = usage();
    // The value's name is part of the searched text: "--record FILE" is not found inside
    // "--record-run FILE", so each needs its own entry in the help.
    for (const char* option : {"--headless", "--script FILE", "--no-mouse", "--record FILE",
                               "--record-run FILE", "--fullscreen", "--scale N", "--integer",
                               "--repeat DELAY INTERVAL", "--time-limit MS", "--help",
                               "--version", "3 when the run reached --time-limit"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

}  // namespace
