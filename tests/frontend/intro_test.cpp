#include <string>
#include <vector>

#include "support/frontend.h"
#include "input/console.h"
#include "platform/pc/keys.h"

namespace {

using vtest::FrontendTest;

TEST(Intro, CcStepsThroughRedLightRedYellow) {
    const int16_t cases[][2] = {{4, 12}, {12, 14}, {14, 4}, {7, 7}, {0, 0}, {-4, -4}, {13, 13}};
    for (const auto& c : cases) {
        int16_t i = c[0];
        cc(&i);
        EXPECT_EQ(c[1], i) << "from " << c[0];
    }
}

TEST(Intro, BannerKeepsItsGeometry) {
    const std::size_t lengths[8] = {66, 66, 65, 66, 66, 66, 66};
    for (int i = 0; i < 7; i++) {
        const std::string line = banner[i];
        EXPECT_EQ(lengths[i], line.size()) << "line " << i + 1;
        EXPECT_EQ(std::string(13, ' '), line.substr(0, 13)) << "line " << i + 1;
        EXPECT_NE(' ', line[13 + line.substr(13).find_first_not_of(' ')]);
        for (char c : line) EXPECT_TRUE(c >= 32 && c < 127) << "line " << i + 1;
    }
    const std::string last = banner[7];
    EXPECT_EQ(std::string(32, ' '), last.substr(0, 32));
    EXPECT_GT(last.size(), 32u);
    EXPECT_LE(last.size(), 32u + 14u);
}

TEST_F(FrontendTest, IntroFlashesUntilAKeyAndConsumesIt) {
    machine().console.write("left by DOS");
    std::vector<int> seen;  // foreground of the banner on the screen at each wait, 0 if none
    std::vector<bool> hidden;
    backend.on_wait = [&](uint32_t ms) {
        EXPECT_EQ(125u, ms);
        seen.push_back(text_row(9).empty() ? 0 : attr(14, 9) & 15);
        hidden.push_back(!machine().console.cursor_visible());
        if (backend.waits == 1) {
            EXPECT_EQ("left by DOS", text_row(1));
        }
        if (backend.waits == 4) keys({vtest::K_x});
        if (backend.waits > 1) {
            for (int i = 0; i < 8; i++) {
                const std::string line = banner[i];
                EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), text_row(8 + i));
            }
        }
    };
    intro();
    // The key came during the fourth pass, which still printed its banner.
    EXPECT_EQ((std::vector<int>{0, 12, 14, 4}), seen);
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), hidden);
    EXPECT_TRUE(machine().keyboard.buffer().empty());
    EXPECT_EQ(7, machine().console.foreground());
    EXPECT_TRUE(machine().console.cursor_visible());
    for (int r = 1; r <= 25; r++) EXPECT_EQ("", text_row(r)) << "row " << r;
}

TEST_F(FrontendTest, TypeAheadEndsTheIntroBeforeItDraws) {
    machine().console.write("left by DOS");
    keys({vtest::K_5, vtest::K_ENTER});
    intro();
    EXPECT_EQ(0u, backend.waits);
    EXPECT_EQ("", text_row(1));
    // Only the first key is the intro's; the menu gets the rest.
    EXPECT_EQ((std::deque<uint16_t>{vtest::K_ENTER}), machine().keyboard.buffer());
    EXPECT_EQ(7, machine().console.foreground());
    EXPECT_TRUE(machine().console.cursor_visible());
}

// Whatever key ends the intro is consumed whole: an extended key (a 0, then its scan code) leaves
// nothing behind for the next prompt, and an ordinary key leaves the keys after it.
TEST_F(FrontendTest, TheKeyThatEndsTheIntroIsConsumedWhole) {
    const char* const names[] = {
        "right", "left", "up", "down", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11",
        "f12", "home", "end", "pgup", "pgdn", "insert", "delete", "kpslash", "kpenter", "kp7", "kp8", "kp9",
        "kp4", "kp5", "kp6", "kp1", "kp2", "kp3", "kp0", "kpdot", "kpminus", "kpplus", "kpstar", "esc",
        "enter", "space", "x", "5",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto key = platform::key_by_name(name);
        ASSERT_TRUE(key);
        for (bool make : {true, false}) {
            const auto bytes = platform::key_bytes(*key, make);
            for (int i = 0; i < bytes.count; i++) machine().keyboard.send(bytes.byte[i]);
        }
        intro();
        EXPECT_FALSE(machine().console.key_waiting());
        // A password typed next is what was typed.
        keys({vtest::K_a, 0x3062, vtest::K_ENTER});
        char typed[12] = {9};
        cgets(typed);
        EXPECT_STREQ("ab", typed + 2);
    }
}

}  // namespace
