// The editor loop: start and end, keys under the pointer, clamping, redraws, buttons and the
// pending actions.
#include <cstring>

#include "support/editor.h"
#include "input/console.h"
#include "video/pal256.h"

namespace {

using vtest::EditorTest;

TEST_F(EditorTest, WithoutAMouseOnlyTheMessageIsWritten) {
    machine().mouse.set_installed(false);
    block[3][3] = EXIT;
    gotoxy(10, 5);

    EXPECT_TRUE(run_edit());

    EXPECT_EQ(machine().video.mode(), 0x03);
    EXPECT_EQ(block[3][3], EXIT);
    std::string line;
    for (int col = 9; col < 9 + 16; col++) line += static_cast<char>(machine().video.text(col, 4).ch);
    EXPECT_EQ(line, "Your mouse sucks");
    EXPECT_EQ(machine().console.cursor_col(), 26);
}

TEST_F(EditorTest, StartsOnAnEmptyLevelWithTheEditorColoursAndQuitsKeepingTheGrid) {
    block[0][0] = WALL;
    uint8_t seen = 255;
    platform::Rgb6 colours[4];
    mouse(0, 125, 47);
    at(1, [&] {
        seen = block[0][0];
        for (int i = 0; i < 4; i++) colours[i] = machine().video.dac(std::array{114, 119, 120, 121}[i]);
    });
    tap(10, "e");
    tap(20, "esc");
    tap(30, "4");

    EXPECT_TRUE(run_edit());

    EXPECT_EQ(seen, EMPTY);
    const int want[4][3] = {{15, 15, 15}, {63, 63, 0}, {0, 0, 63}, {0, 63, 0}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(colours[i].r, want[i][0]) << i;
        EXPECT_EQ(colours[i].g, want[i][1]) << i;
        EXPECT_EQ(colours[i].b, want[i][2]) << i;
    }
    EXPECT_EQ(machine().video.mode(), 0x03);
    EXPECT_EQ(block[4][12], START);
}

// Each key is tapped with the pointer on row 4, column 12, which holds a trap (type 7) first.
TEST_F(EditorTest, LetterKeysPutTheirBlockAndOtherKeysChangeNothing) {
    struct Case {
        const char* key;
        uint8_t want;
    };
    const Case cases[] = {{"e", START}, {"a", EMPTY}, {"y", OPENC}, {"b", WALL},
                          {"z", TRAP1}, {"5", TRAP1}, {"space", TRAP1}, {"enter", TRAP1},
                          {"tab", TRAP1}, {"backspace", TRAP1}, {"E", TRAP1}, {"f3", TRAP1}};
    std::vector<uint8_t> got;
    mouse(0, 125, 47);
    uint64_t t = 10;
    for (const Case& c : cases) {
        tap(t, "h");
        tap(t + 10, c.key);
        at(t + 13, [&] { got.push_back(block[4][12]); });
        t += 20;
    }

    EXPECT_FALSE(run_edit());

    ASSERT_EQ(got.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); i++) EXPECT_EQ(got[i], cases[i].want) << cases[i].key;
    for (int row = 0; row < ROWS; row++) {
        for (int col = 0; col < COLS; col++) {
            if (row != 4 || col != 12) {
                EXPECT_EQ(block[row][col], EMPTY) << row << "," << col;
            }
        }
    }
}

// The driver's position is kept where the whole cursor fits: the cursor is plotted around the
// clamped point and a key addresses the cell under it.
struct ClampCase {
    int x, y;    // as the driver reports it
    int ux, uy;  // as the editor uses it
};

class PointerClamp : public EditorTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(PointerClamp, CursorAndKeysUseTheClampedPoint) {
    const ClampCase& c = GetParam();
    std::vector<uint8_t> around;
    mouse(0, c.x, c.y);
    at(3, [&] {
        for (int i = 0; i < 5; i++)
            for (int j = 0; j < 5; j++) around.push_back(pixel(c.ux + j - 2, c.uy + i - 2));
    });
    tap(10, "e");

    EXPECT_FALSE(run_edit());

    ASSERT_EQ(around.size(), 25u);
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++) EXPECT_EQ(around[i * 5 + j] == 10, cursor[i][j] == '1') << i << "," << j;
    EXPECT_EQ(block[c.uy / 10][c.ux / 10], START);
}

INSTANTIATE_TEST_SUITE_P(Positions, PointerClamp,
                         testing::Values(ClampCase{0, 0, 2, 2}, ClampCase{400, 250, 317, 197},
                                         ClampCase{1, 198, 2, 197}, ClampCase{125, 47, 125, 47}));

// The level is repainted on a move or a key and otherwise left alone: a pixel painted over the
// level survives passes without either.
TEST_F(EditorTest, RedrawsOnlyAfterAMoveOrAKey) {
    const int px = 200, py = 150;  // far from the pointer
    std::vector<uint8_t> seen;
    auto paint = [&] { machine().video.memory()[py * 320 + px] = 250; };
    auto look = [&] { seen.push_back(pixel(px, py)); };
    mouse(0, 50, 50);
    at(10, paint);
    at(30, look);              // still, no key: stays
    mouse(31, 51, 50);         // one pixel
    at(40, look);              // gone
    at(41, paint);
    tap(50, "z");              // a key that does nothing
    at(53, look);              // gone
    at(54, paint);
    mouse(60, 51, 50);         // reported again at the same place
    at(70, look);              // stays
    buttons(71, 3);            // left and right together: nothing
    at(90, look);              // stays

    EXPECT_FALSE(run_edit());

    EXPECT_EQ(seen, (std::vector<uint8_t>{250, 100, 100, 250, 250}));
}

// Whether a button state opens the menu: the menu takes the '3' that follows as "new level";
// without a menu the editor loop takes it as a key that does nothing.
struct ButtonCase {
    uint16_t bits;
    bool menu;
};

class Buttons : public EditorTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, OnlyTheMiddleButtonAloneOpensTheMenu) {
    mouse(0, 125, 47);
    tap(10, "b");
    buttons(20, GetParam().bits);
    at(21, [this] { machine().mouse.set_buttons(0); });
    tap(30, "3");

    EXPECT_FALSE(run_edit());

    EXPECT_EQ(block[4][12], GetParam().menu ? EMPTY : WALL);
}

INSTANTIATE_TEST_SUITE_P(States, Buttons,
                         testing::Values(ButtonCase{4, true}, ButtonCase{3, false}, ButtonCase{5, false},
                                         ButtonCase{6, false}, ButtonCase{7, false}));

// Esc read in a pass in which the left button is held opens the menu; no copy drag starts in
// that pass (it would swallow the release and leave the '3' to the editor loop).
TEST_F(EditorTest, EscWithTheLeftButtonHeldOpensTheMenu) {
    mouse(0, 125, 47);
    tap(10, "b");
    at(20, [this] { machine().mouse.set_buttons(1); });
    tap(20, "esc");
    buttons(30, 0);
    tap(30, "3");

    EXPECT_FALSE(run_edit());

    EXPECT_EQ(block[4][12], EMPTY);
}

// The keys and menu answers that paste, show the legend or do nothing. A block of type 1 is
// copied from row 1, column 1 first; the pointer then rests on row 10, column 10.
struct ActionCase {
    std::vector<const char*> keys;
    bool pasted, legend, cleared;
};

class Actions : public EditorTest, public testing::WithParamInterface<ActionCase> {};

TEST_P(Actions, KeysAndMenuAnswersRunTheirAction) {
    const ActionCase& c = GetParam();
    mouse(0, 15, 15);
    tap(10, "b");
    buttons(20, 1);
    buttons(30, 0);
    mouse(40, 105, 105);
    uint64_t t = 50;
    for (const char* key : c.keys) tap(t += 10, key);

    EXPECT_FALSE(run_edit());

    EXPECT_EQ(block[10][10], c.pasted ? WALL : EMPTY);
    EXPECT_EQ(block[1][1], c.cleared ? EMPTY : WALL);
    // The legend's picture 'y' at (49, 181), over a cell that the level shows as empty.
    EXPECT_EQ(pixel(54, 186), c.legend ? 100 + 24 : 100);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Actions,
    testing::Values(ActionCase{{"="}, true, false, false}, ActionCase{{"esc", "5"}, true, false, false},
                    ActionCase{{"f3"}, true, false, false}, ActionCase{{"?"}, false, true, false},
                    ActionCase{{"/"}, false, true, false}, ActionCase{{"esc", "6"}, false, true, false},
                    ActionCase{{"f5"}, false, true, false}, ActionCase{{"esc", "3"}, false, false, true},
                    ActionCase{{"esc", "7"}, false, false, false}, ActionCase{{"esc", "a"}, false, false, false},
                    ActionCase{{"esc", "esc"}, false, false, false},
                    ActionCase{{"esc", "f3"}, true, false, false}));

}  // namespace
