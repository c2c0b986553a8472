// The program's command line.
#include <gtest/gtest.h>

#include "app/command_line.h"

using namespace app;

namespace {

std::variant<Options, OptionsError> parse(std::vector<std::string_view> args) {
    return parse_options(args);
}

TEST(HeadlessOptions, EveryOption) {
    auto r = parse({"--headless", "--script", "s.txt", "--no-mouse", "--repeat", "250", "33",
                    "--version", "--help"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    const Options& o = std::get<Options>(r);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_TRUE(o.no_mouse);
    EXPECT_EQ(o.repeat_delay, 250u);
    EXPECT_EQ(o.repeat_interval, 33u);
    EXPECT_TRUE(o.version);
    EXPECT_TRUE(o.help);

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
    auto r = parse({});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    const Options& o = std::get<Options>(r);
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.script.empty());
    EXPECT_FALSE(o.no_mouse);
    EXPECT_EQ(o.scale, 0);
    EXPECT_EQ(o.repeat_delay, 500u);
    EXPECT_EQ(o.repeat_interval, 92u);
}

TEST(HeadlessOptions, Errors) {
    struct Case {
        std::vector<std::string_view> args;
        const char* message;
    };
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
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        ASSERT_TRUE(std::holds_alternative<OptionsError>(r)) << c.message;
        EXPECT_EQ(std::get<OptionsError>(r).message, c.message);
    }
}

TEST(HeadlessOptions, HelpListsEveryOption) {
    std::string text = usage();
    for (const char* option : {"--headless", "--script FILE", "--no-mouse", "--record FILE",
                               "--fullscreen", "--scale N", "--integer",
                               "--repeat DELAY INTERVAL", "--help", "--version"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

}  // namespace
