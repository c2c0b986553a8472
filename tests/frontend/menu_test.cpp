/*
 * Drives mainmenu with queued keys and reads the outcome back from the characters and attributes
 * of the text screen. Keys must be queued before the call: once they run out, the menu's next read
 * throws RunEnded and leaves the screen as it stood. After a confirmed quit mainmenu returns
 * instead, so that test calls it directly.
 */
#include <cstring>
#include <string>
#include <vector>

#include "support/frontend.h"

namespace {

using namespace vtest;

// The high four bits are the background and the low four the foreground: 0x4E is red (4) behind
// yellow (14).
constexpr uint8_t RED_ON_BLACK = 0x04, YELLOW_ON_RED = 0x4E, YELLOW_ON_BLACK = 0x0E;

const char* const optiontext[5] = {
    "Start game with the above password", "Start game with another password",
    "Load external level", "Level Editor", "Quit"};

class MenuTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        storepasswords();
    }
    // The menu runs until it waits for a key that never comes.
    void runmenu() { EXPECT_THROW(mainmenu(), platform::RunEnded); }
    // Gives the index of the highlighted option, or -1 if there is none. Options start on row 7,
    // and their text is indented by four, so column 5 holds the first letter.
    int highlighted() {
        int found = -1;
        for (int i = 0; i < 5; i++) {
            if (attr(5, 7 + i) == YELLOW_ON_RED) {
                EXPECT_EQ(-1, found) << "two options highlighted";
                found = i;
            }
        }
        return found;
    }
};

TEST_F(MenuTest, DrawsTheLayout) {
    runmenu();
    EXPECT_EQ(std::string(34, ' ') + "VOLTRIM", text_row(3));
    EXPECT_EQ(RED_ON_BLACK, attr(35, 3));
    EXPECT_EQ("Current password = kwoz", text_row(5));
    EXPECT_EQ(RED_ON_BLACK, attr(1, 5));
    for (int i = 0; i < 5; i++) {
        const int len = static_cast<int>(std::strlen(optiontext[i]));
        EXPECT_EQ("    " + std::string(optiontext[i]), text_row(7 + i));
        const uint8_t colours = (i == 0) ? YELLOW_ON_RED : RED_ON_BLACK;
        EXPECT_EQ(colours, attr(5, 7 + i));
        // The last letter is in column 4 + len: "Quit" fills columns 5 to 8, so column 9 must
        // already have a black background.
        EXPECT_EQ(colours, attr(4 + len, 7 + i));
        EXPECT_EQ(0, attr(5 + len, 7 + i) >> 4) << "the bar is as long as the text";
    }
    EXPECT_EQ(0, text_row(24).rfind("A-Z changes options. Voltrim ver 1.0", 0));
    EXPECT_EQ(YELLOW_ON_BLACK, attr(1, 24));
    EXPECT_FALSE(machine().console.cursor_visible());
}

struct KeyCase {
    const char* name;
    std::vector<uint16_t> keys;
    int light;
};

class MenuKeysTest : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeysTest, MovesTheHighlight) {
    for (uint16_t k : GetParam().keys) machine().keyboard.push_key(k);
    runmenu();
    EXPECT_EQ(GetParam().light, highlighted());
    EXPECT_EQ("", text_row(13)) << "no option was run";
}

// Here light is an option index counted from 0, and the menu opens on 0. Moves wrap at both ends:
// K_5 goes to 4, then K_z goes to 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeysTest,
    ::testing::Values(KeyCase{"none", {}, 0}, KeyCase{"a_wraps_to_quit", {K_a}, 4},
                      KeyCase{"a_goes_up", {K_a, K_a}, 3}, KeyCase{"z_goes_down", {K_z}, 1},
                      KeyCase{"z_wraps_to_start", {K_5, K_z}, 0}, KeyCase{"esc_is_quit", {K_ESC}, 4},
                      KeyCase{"capitals_do_nothing", {K_z, K_A, K_Z}, 1},
                      KeyCase{"digits", {K_3}, 2}, KeyCase{"digit_4", {K_1, K_4}, 3},
                      KeyCase{"digit_1_after_2", {K_2, K_1}, 0},
                      KeyCase{"keypad_digit_does_nothing", {K_z, K_KP1}, 1},
                      KeyCase{"keypad_enter_chooses_nothing", {K_ESC, K_KPENTER}, 4},
                      KeyCase{"other_keys_ignored", {K_z, K_x, 0x3920}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, EscThenEnterAsksBeforeQuitting) {
    keys({K_ESC, K_ENTER});
    // Polling never reaches the blocking read that ends the other runs, so the limit has to end
    // this one.
    backend.limit = 50;  // the confirmation polls for its answer
    runmenu();
    EXPECT_EQ("Are you sure you want to quit?", text_row(13));
    EXPECT_EQ(RED_ON_BLACK, attr(1, 13));
}

TEST_F(MenuTest, OtherAnswersAreSwallowedAndNoReturnsToTheMenu) {
    // K_a wraps to Quit and the first K_ENTER opens the question. K_x, the second K_ENTER and K_1
    // are dropped, then K_n returns to the menu with the highlight back at 0.
    keys({K_a, K_ENTER, K_x, K_ENTER, K_1, K_n});
    runmenu();
    EXPECT_EQ(0, highlighted());
    EXPECT_EQ("", text_row(13));
    EXPECT_EQ(0u, backend.waits) << "no game was started";
}

TEST_F(MenuTest, YesQuits) {
    for (uint16_t answer : {K_y, K_Y}) {
        // Each round declines once with a capital N, then asks again and confirms.
        keys({K_ESC, K_ENTER, K_N, K_ESC, K_ENTER, answer});
        mainmenu();
        EXPECT_TRUE(machine().keyboard.buffer().empty());
    }
}

TEST_F(MenuTest, AnotherPasswordIsReadIntoPw) {
    // The low byte of a key word is its character: 7Ah is z and 61h is a.
    keys({K_2, K_ENTER, 0x2C7A, 0x2C7A, 0x1E61});
    runmenu();  // waiting for more of the line
    EXPECT_EQ("Enter a level password: zza", text_row(13));
    EXPECT_EQ(RED_ON_BLACK, attr(1, 13));
    EXPECT_TRUE(machine().console.cursor_visible());
    // The line is unfinished, so pw still starts with the input's maximum: four letters and the
    // terminator.
    EXPECT_EQ(5, pw[0]);
}

TEST_F(MenuTest, LoadExternalLevelTakesTheTenthPasswordAndAsksForAFile) {
    keys({K_3, K_ENTER});
    runmenu();
    EXPECT_STREQ("hebz", pw);
    EXPECT_EQ("Enter level file name to load:", text_row(13));
    EXPECT_EQ(platform::Video::text_mode, machine().video.mode());
}

TEST_F(MenuTest, AfterAFinishedLevelTheMenuShowsTheNextPassword) {
    // The file must exist before K_ENTER starts the game. No key follows, so the level has to
    // finish without input.
    vtest::write_file("level1.lvd", vtest::level({{5, 5, 'e'}, {6, 5, 'f'}}));
    keys({K_ENTER});
    runmenu();
    EXPECT_EQ("Current password = mipa", text_row(5));
    EXPECT_EQ(0, highlighted());
    EXPECT_FALSE(machine().console.cursor_visible());
}

}  // namespace
