// Bad level files, each loaded by the game (the external level's prompt and loader, as play()
// starts a game) and by the editor (its load prompt): a file that cannot be opened leaves the
// grid and the player as they were, and the editor repaints; anything that opens is read by the
// loader's rules (bad letters and missing cells empty). Nothing is ever written.
//
// Files that cannot be read: tests run as root, so permissions do not stop a read; a dangling
// symlink, a symlink loop and a directory under the level's name stand for them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "../../fuzz/reference.h"
#include "support/editor.h"
#include "game/game.h"
#include "input/keyboard.h"
#include "player/sbdr.h"
#include "video/graph.h"

namespace {

namespace fs = std::filesystem;

// Every entry under the current directory with its kind and size: what "nothing written" compares.
std::map<std::string, std::string> listing() {
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        const auto status = e.symlink_status();
        std::string what = fs::is_symlink(status) ? "link" : fs::is_directory(status) ? "dir" : "file";
        if (fs::is_regular_file(status)) what += " " + std::to_string(e.file_size());
        entries[e.path().string()] = what;
    }
    return entries;
}

// A level in 20 lines: a start marker at row 7, column 9, and a row of every type.
std::string good_level() {
    std::string text;
    for (int row = 0; row < ROWS; row++) {
        std::string r(COLS, 'a');
        if (row == 7) r[9] = 'e';
        if (row == 12)
            for (int col = 0; col < BLOCKTYPES; col++) r[col] = static_cast<char>('a' + col);
        if (row == 19) r.assign(COLS, 'b');
        text += r + "\n";
    }
    return text;
}

std::string junk(std::size_t size) {
    std::mt19937 rng(7);
    std::string s(size, 0);
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

std::string replaced(std::string s, char from, char to) {
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

struct BadFile {
    const char* what;
    const char* typed;  // the name given at the prompt; the file is that + ".lvx"
    std::string head;   // what the loader meets first (and, but for the huge file, all there is)
    bool opens;
    std::function<void(const std::string& file, const std::string& head)> make;
    bool refused = false;  // not a plain name: nothing is opened, though the file is there
};

void plain(const std::string& file, const std::string& head) { vtest::write_file(file, head); }

const BadFile bad_files[] = {
    {"an empty file", "empty", "", true, plain},
    {"a directory", "dir", "", false,
     [](const std::string& file, const std::string&) {
         fs::create_directory(file);
         vtest::write_file(file + "/inside", good_level());
     }},
    {"a dangling symlink", "gone", "", false,
     [](const std::string& file, const std::string&) { fs::create_symlink("nowhere.lvx", file); }},
    {"a symlink to itself", "loop", "", false,
     [](const std::string& file, const std::string&) { fs::create_symlink(file, file); }},
    {"binary junk", "junk", junk(4096), true, plain},
    {"a level and then 100 MB of zeros (sparse)", "huge", good_level(), true,
     [](const std::string& file, const std::string& head) {
         vtest::write_file(file, head);
         ASSERT_EQ(truncate(file.c_str(), 100 << 20), 0);
     }},
    {"a byte 26 first", "eof", "\x1a" + good_level(), true, plain},
    {"carriage returns for line ends", "cr", replaced(good_level(), '\n', '\r'), true, plain},
    {"only whitespace", "blank", std::string(2000, ' ') + "\t\n\v\f\r\r\n", true, plain},
    {"a name with a space", "my level", good_level(), true, plain},
    {"a name of signs and digits", "#1-_!+%", good_level(), true, plain},
    {"a name with wildcards", "*?", good_level(), true, plain},
    {"a level after 64 KiB of blanks", "deep", std::string(64 * 1024, ' ') + good_level(), true, plain},
    {"a name up the tree", "../up", good_level(), false, plain, true},
    {"a DOS path", "a\\b", good_level(), false, plain, true},
    {"a hidden name", ".hidden", good_level(), false, plain, true},
    {"an empty name", "", good_level(), false, plain, true},
};

class BadFiles : public vtest::EditorTest {
protected:

    // Every entry of the table in a directory of its own, so that the cases never meet.
    template <typename Run>
    void each_case(Run run) {
        for (const BadFile& c : bad_files) {
            SCOPED_TRACE(c.what);
            const fs::path dir = fs::current_path() / (std::string("case-") + std::to_string(&c - bad_files));
            fs::create_directory(dir);
            fs::current_path(dir);
            c.make(std::string(c.typed) + ".lvx", c.head);
            const auto before = listing();
            run(c);
            EXPECT_EQ(listing(), before) << "something was written";
            fs::current_path(dir.parent_path());
            fs::remove_all(dir);
        }
    }

    // The external level as play() starts it: the level reset, the player reset, the prompt in
    // text mode and the loader on the typed name with ".lvx".
    void game_load(const char* typed) {
        resetlevel();
        endgraph();
        sb.reset();
        type(clock_ += 100, typed);
        external_level();
        getlevel(extrnfilename);
    }

    uint64_t clock_ = 0;
};

TEST_F(BadFiles, TheGameLoadsWhatOpensByTheLoadersRulesAndKeepsTheResetStateOtherwise) {
    each_case([this](const BadFile& c) {
        game_load(c.typed);
        EXPECT_STREQ(extrnfilename, c.refused ? "" : (std::string(c.typed) + ".lvx").c_str());
        const auto cells = fuzz::level_cells(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size());
        float x = 0.0f, y = 0.0f;
        for (int i = 0; i < ROWS * COLS; i++) {
            const uint8_t want = c.opens ? cells[i] : uint8_t{EMPTY};
            ASSERT_EQ(block[i / COLS][i % COLS], want) << "cell " << i;
            if (want == START) x = 10.0f * (i % COLS), y = 10.0f * (i / COLS) - 1;
        }
        EXPECT_EQ(sb.x, x);
        EXPECT_EQ(sb.y, y);
    });
}

TEST_F(BadFiles, TheEditorLoadsWhatOpensByTheLoadersRulesKeepsTheGridOtherwiseAndRepaints) {
    initgraph();
    each_case([this](const BadFile& c) {
        uint8_t before[ROWS][COLS];
        for (int row = 0; row < ROWS; row++)
            for (int col = 0; col < COLS; col++) before[row][col] = static_cast<uint8_t>((row + 2 * col) % BLOCKTYPES);
        std::memcpy(block, before, sizeof block);
        sb.x = 123.0f;
        sb.y = 45.0f;

        type(clock_ += 100, c.typed);
        editload();

        const auto cells = fuzz::level_cells(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size());
        for (int row = 0; row < ROWS; row++)
            for (int col = 0; col < COLS; col++) {
                const uint8_t want = c.opens ? cells[row * COLS + col] : before[row][col];
                ASSERT_EQ(block[row][col], want) << "cell " << row << ", " << col;
                // Every picture k is colour 100 + k: the repaint shows the grid, prompt gone.
                ASSERT_EQ(pixel(10 * col, 10 * row), 100 + want) << "pixel of cell " << row << ", " << col;
            }
        EXPECT_EQ(sb.x, 123.0f);
        EXPECT_EQ(sb.y, 45.0f);
    });
}

}  // namespace
