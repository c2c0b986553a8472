/*
 * Runs the program from voltrim_main with its keys queued in advance, then checks the password
 * table and the screen. When the queue stops short of the closing screen's key, RunEnded is thrown
 * there and the screen stays readable; one more key lets voltrim_main return.
 */
#include <set>
#include <string>

#include "support/frontend.h"

namespace {

using namespace vtest;

TEST_F(FrontendTest, StartUpStoresTenReadablePasswords) {
    // K_x ends the intro, K_ESC moves the highlight to Quit, K_ENTER chooses it and K_y confirms.
    keys({K_x, K_ESC, K_ENTER, K_y});
    EXPECT_THROW(voltrim_main(), platform::RunEnded);  // at the closing screen's key
    EXPECT_STREQ("kwoz", allpws[0]);
    std::set<std::string> distinct;
    for (const auto& p : allpws) {
        ASSERT_EQ(4u, std::string(p).size());
        for (int i = 0; i < 4; i++) EXPECT_TRUE(p[i] >= 'a' && p[i] <= 'z') << p;
        distinct.insert(p);
    }
    EXPECT_EQ(10u, distinct.size());
}

TEST_F(FrontendTest, QuitShowsTheClosingLineThenLeavesAClearScreen) {
    keys({K_x, K_ESC, K_ENTER, K_y});
    EXPECT_THROW(voltrim_main(), platform::RunEnded);
    const std::string closing = text_row(1);
    EXPECT_EQ(0, closing.rfind("Voltrim", 0));
    EXPECT_EQ(0x07, attr(1, 1));
    EXPECT_EQ(2, machine().console.cursor_row()) << "the line ends with a line feed";
    EXPECT_FALSE(machine().console.cursor_visible());
    for (int r = 2; r <= 25; r++) EXPECT_EQ("", text_row(r));

    // The same script plus K_x, which answers the closing screen.
    keys({K_x, K_ESC, K_ENTER, K_y, K_x});
    voltrim_main();
    for (int r = 1; r <= 25; r++) EXPECT_EQ("", text_row(r)) << "row " << r;
    EXPECT_TRUE(machine().console.cursor_visible());
    EXPECT_TRUE(machine().keyboard.buffer().empty());
}

}  // namespace
