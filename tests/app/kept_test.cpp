// What a person's game keeps between runs: the window's settings file and the furthest password.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/kept.h"
#include "app/progress.h"
#include "game/game.h"
#include "platform/pc/machine.h"

namespace {

namespace fs = std::filesystem;
using namespace app;

// Gives each test an empty folder and freshly reset game globals. The process number in the
// folder's name keeps test programs that run side by side apart. Tests within one process share
// the name, so the constructor also clears whatever is there.
class Kept : public testing::Test {
protected:
    Kept() : dir_(fs::temp_directory_path() / ("kept_test" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        reset_game_globals();
    }
    ~Kept() override { fs::remove_all(dir_); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read at once.
    void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(Kept, WindowSettingsComeBackAsWritten) {
    const fs::path file = dir_ / "new" / "settings";  // the folder is made
    ASSERT_TRUE(write_window_settings(file, WindowSettings{1000, 750, true, false}));
    const WindowSettings s = read_window_settings(file);
    EXPECT_EQ(s.width, 1000);
    EXPECT_EQ(s.height, 750);
    EXPECT_EQ(s.fullscreen, true);
    EXPECT_EQ(s.integer, false);
    // The folder was new, so the settings file must be its only entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
        << "a temporary file was left";
}

TEST_F(Kept, ASettingsFileEditedByHandTakesWhatItCanRead) {
    const fs::path file = dir_ / "settings";
    // One bad line must not spoil the others: "lots" and "maybe" leave their settings unset, the
    // unknown "colour" is passed over, "yes" counts as true, and the last "width", which has no
    // value, does not undo the 800.
    write(file, "# mine\nwidth 800\nheight lots\nfullscreen maybe\ninteger yes\ncolour red\nwidth\n");
    const WindowSettings s = read_window_settings(file);
    EXPECT_EQ(s.width, 800);
    EXPECT_FALSE(s.height);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.integer, true);
    const WindowSettings none = read_window_settings(dir_ / "missing");
    EXPECT_FALSE(none.width || none.height || none.fullscreen || none.integer);
}

TEST_F(Kept, TheFurthestLevelReachedIsKeptAndStartedFrom) {
    const fs::path file = dir_ / "progress";
    {
        // The braces end this object before the next one is made, so the second Progress can learn
        // the level only from the file.
        Progress p(file);
        const std::string first = pw;
        p.start_there();
        EXPECT_EQ(pw, first) << "nothing kept: the first password";
        std::strcpy(pw, allpws[4]);
        p.reached();
        std::strcpy(pw, allpws[2]);  // a level before it, reached again
        p.reached();
    }
    EXPECT_NE(read(file).find(std::string(allpws[4]) + "\n"), std::string::npos) << read(file);
    // Puts pw back first; otherwise it would still hold allpws[2] from above rather than the state
    // of a new run.
    reset_game_globals();
    Progress again(file);
    again.start_there();
    EXPECT_STREQ(pw, allpws[4]);
}

// The page keeps the password in the browser's storage before the file is written; a storage
// that refuses it leaves the file, and the level counted as the furthest, as they were.
TEST_F(Kept, TheFurthestPasswordGoesThroughTheMachinesFiles) {
    platform::MachineScope scope;
    const fs::path file = dir_ / "progress";
    std::vector<std::string> asked;
    bool refuse = false;
    // The keeper gets the file's name and its complete new contents, and its answer decides
    // whether the write goes ahead. It captures refuse by reference, so the test can change the
    // answer between calls.
    scope.machine().files.set_keeper([&](const std::string& name, const std::string& bytes) {
        asked.push_back(name + ":" + bytes);
        return !refuse;
    });
    Progress p(file);
    std::strcpy(pw, allpws[3]);
    p.reached();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], file.string() + ":" + read(file));
    refuse = true;
    std::strcpy(pw, allpws[6]);
    p.reached();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(read_progress(file), std::string(allpws[3])) << "a refused password is not written";
    // Same password, asked again. Had the refused attempt been counted as the furthest level, this
    // call would find nothing new and the file would stay at allpws[3].
    refuse = false;
    p.reached();
    EXPECT_EQ(read_progress(file), std::string(allpws[6])) << "nor counted as reached";
}

TEST_F(Kept, AKeptPasswordThatOpensNoLevelStartsAtTheFirst) {
    const fs::path file = dir_ / "progress";
    write(file, "# edited\nnope\n");
    Progress p(file);
    const std::string first = pw;
    // "nope" is no level's password, so pw must keep the value it had before the call.
    p.start_there();
    EXPECT_EQ(pw, first);
}

}  // namespace
