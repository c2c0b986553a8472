// Which folder a run keeps the player's files in: only a person playing the installed game, or a
// run given --dir, leaves the current folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/user_dirs.h"

namespace {

namespace fs = std::filesystem;
using namespace app;

// Sets an environment variable for the test's lifetime (unset when `value` is null).
class Env {
public:
    Env(const char* name, const char* value) : name_(name) {
        // Copied into a string before the change below, because setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty old_ means the variable did not exist, so it is removed again rather than set to an
    // empty value.
    ~Env() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDirs, XdgFoldersOrTheirDefaultsUnderHome) {
    // Stays set for the whole test, while each inner block restores its two XDG variables before
    // the next block sets its own.
    Env home("HOME", "/home/p");
    {
        Env data("XDG_DATA_HOME", nullptr), config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(user_data_folder(), fs::path("/home/p/.local/share/voltrim"));
        EXPECT_EQ(user_config_folder(), fs::path("/home/p/.config/voltrim"));
    }
    {
        Env data("XDG_DATA_HOME", "/d"), config("XDG_CONFIG_HOME", "/c");
        EXPECT_EQ(user_data_folder(), fs::path("/d/voltrim"));
        EXPECT_EQ(user_config_folder(), fs::path("/c/voltrim"));
    }
    {
        // A relative value is not a base directory.
        Env data("XDG_DATA_HOME", "rel"), config("XDG_CONFIG_HOME", "");
        EXPECT_EQ(user_data_folder(), fs::path("/home/p/.local/share/voltrim"));
        EXPECT_EQ(user_config_folder(), fs::path("/home/p/.config/voltrim"));
    }
}

TEST(UserDirs, OnlyAPersonPlayingTheInstalledGameOrDirLeavesTheCurrentFolder) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the page keeps the player's files in the browser's storage";
#endif
    Env home("HOME", "/home/p"), data("XDG_DATA_HOME", nullptr);
    const fs::path user = "/home/p/.local/share/voltrim";
    Options person, scripted, headless, dir, scripted_dir;
    scripted.script = "s.txt";
    headless.headless = true;
    headless.script = "s.txt";
    dir.dir = "elsewhere";
    scripted_dir = scripted;
    scripted_dir.dir = "elsewhere";
    // An empty folder means the run stays in the current one. A script, a headless run or a build
    // tree is each enough for that, but --dir overrides both the build tree and the script.
    const struct {
        const char* name;
        const Options& options;
        bool build_tree;
        std::optional<fs::path> folder;
    } cases[] = {
        {"a person, installed", person, false, user},
        {"a person, build tree", person, true, std::nullopt},
        {"a script in the window", scripted, false, std::nullopt},
        {"headless", headless, false, std::nullopt},
        {"--dir, build tree", dir, true, fs::path("elsewhere")},
        {"--dir with a script", scripted_dir, false, fs::path("elsewhere")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(player_folder(c.options, c.build_tree), c.folder) << c.name;
    }
}

TEST(UserDirs, TheFolderIsMadeOnFirstUseAndEntered) {
    // The current folder belongs to the whole process, and enter_folder changes it on success, so
    // the test must go back before it ends.
    const fs::path start = fs::current_path();
    const fs::path base = fs::temp_directory_path() / ("user_dirs_test" + std::to_string(::getpid()));
    fs::remove_all(base);
    // Neither a nor b exists, nor base itself, so the whole chain has to be created. An empty
    // result means success; otherwise it holds the message.
    EXPECT_EQ(enter_folder(base / "a" / "b"), std::nullopt);
    EXPECT_EQ(fs::current_path(), base / "a" / "b");
    // Leaves the new folder, so that the failing call below starts from a known place and base can
    // be removed at the end.
    fs::current_path(start);
    // A file where the folder should be.
    std::FILE* f = std::fopen((base / "file").c_str(), "w");
    std::fclose(f);
    const auto problem = enter_folder(base / "file");
    ASSERT_TRUE(problem);
    // Only the beginning is compared; the text after the last colon is left open.
    EXPECT_TRUE(problem->starts_with("cannot use the folder " + (base / "file").string() + ": "))
        << *problem;
    // A failed call must leave the current folder unchanged.
    EXPECT_EQ(fs::current_path(), start);
    fs::remove_all(base);
}

}  // namespace
