// Saving never loses a level: a write that fails at any byte of a save leaves the file it would
// have replaced exactly as it was, with the editor's notice on text row 9; and whatever the grid
// holds, saving it and loading it back gives the same grid.
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/editor.h"
#include "input/console.h"
#include "video/graph.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t save_size = 650;  // five lines of 128 letters and CR LF
const char* const notice = "Level not saved: cannot write file.";

std::set<std::string> files_here() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
    return names;
}

class Saving : public vtest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor_screen();
    }

    void save(const char* name) {
        type(clock_ += 50, name);
        editsave();
    }
    void load(const char* name) {
        type(clock_ += 50, name);
        editload();
    }

    // Pixel rows 64 ... 71: text row 9 of the graphics screen.
    std::vector<uint8_t> row9() {
        const uint8_t* screen = machine().video.memory();
        return {screen + 64 * 320, screen + 72 * 320};
    }
    // Row 9 as it looks with the notice written over the level.
    std::vector<uint8_t> row9_with_notice() {
        showlevel(1);
        gotoxy(1, 9);
        cprintf("%s", notice);
        auto row = row9();
        showlevel(1);
        return row;
    }

    uint64_t clock_ = 0;
};

TEST_F(Saving, AWriteFailureAtAnyByteKeepsTheOldFileAndShowsTheNotice) {
    for (int row = 0; row < ROWS; row++)
        for (int col = 0; col < COLS; col++) block[row][col] = static_cast<uint8_t>((row + col) % BLOCKTYPES);
    save("castle");
    const std::string old_file = vtest::read_file("castle.lvx");
    ASSERT_EQ(old_file.size(), save_size);

    std::memset(block, WALL, sizeof block);
    const auto with_notice = row9_with_notice();
    for (std::size_t budget = 0; budget < save_size; budget++) {
        SCOPED_TRACE(testing::Message() << "writes fail after " << budget << " bytes");
        showlevel(1);
        machine().files.fail_writes_after(budget);
        save("castle");
        machine().files.fail_writes_after(std::nullopt);
        ASSERT_EQ(vtest::read_file("castle.lvx"), old_file);
        ASSERT_EQ(files_here(), std::set<std::string>{"castle.lvx"}) << "a temporary file was left";
        ASSERT_EQ(row9(), with_notice);
    }

    // With room for the whole file the save goes through, and no notice is written.
    showlevel(1);
    const auto without_notice = row9();
    machine().files.fail_writes_after(save_size);
    save("castle");
    machine().files.fail_writes_after(std::nullopt);
    std::string walls;
    for (int line = 0; line < 5; line++) walls += std::string(128, 'b') + "\r\n";
    EXPECT_EQ(vtest::read_file("castle.lvx"), walls);
    EXPECT_EQ(row9(), without_notice);
}

TEST_F(Saving, RandomGridsComeBackAsTheyWereSaved) {
    std::mt19937 rng(2024);
    uint8_t saved[ROWS][COLS];
    for (int n = 0; n < 10000; n++) {
        // Now and then a grid of one type, the first and the last.
        const int kind = n % 50;
        for (auto& row : block)
            for (auto& cell : row)
                cell = kind == 0 ? uint8_t{0} : kind == 1 ? uint8_t{BLOCKTYPES - 1} : static_cast<uint8_t>(rng() % BLOCKTYPES);
        std::memcpy(saved, block, sizeof block);
        save("round");
        for (auto& row : block)
            for (auto& cell : row) cell = static_cast<uint8_t>((cell + 1) % BLOCKTYPES);  // every cell wrong
        load("round");
        ASSERT_EQ(std::memcmp(block, saved, sizeof block), 0) << "grid " << n;
    }
}

}  // namespace
