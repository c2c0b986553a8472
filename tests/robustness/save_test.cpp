// Saving never loses a level: a write that fails at any byte of a save leaves the file it would
// have replaced exactly as it was, with the editor's notice on text row 9; whatever the target is
// (a link, a read-only file, a folder the saver cannot write ...), the save does what the user
// expects of that file; a killed save leaves no file behind; and whatever the grid holds, saving
// it and loading it back gives the same grid.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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

    // True when row 9 shows the notice after a save of `typed`.
    bool save_shows_notice(const char* typed) {
        const auto with_notice = row9_with_notice();
        save(typed);
        return row9() == with_notice;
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

// A folder in memory (/dev/shm) where the system has one, else an ordinary scratch folder: the
// same atomic save with its fsync, which costs nothing there.
std::filesystem::path memory_folder() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
               ? fs::path("/dev/shm")
               : fs::temp_directory_path();
}

// What this test holds is the grid through the file and back, 10,000 times over: it saves in
// memory, where each save's fsync does not wait for a disk (ten thousand of them waited 10 to 50 s).
TEST_F(Saving, RandomGridsComeBackAsTheyWereSaved) {
    vtest::ScratchDir in_memory(memory_folder());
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

// The level a save target holds before the save, and the grid the save writes.
std::string old_level() {
    std::string text;
    for (int line = 0; line < 5; line++) text += std::string(128, 'b') + "\r\n";
    return text;
}
std::string new_level() {
    std::string text;
    for (int line = 0; line < 5; line++) text += std::string(128, 'c') + "\r\n";
    return text;
}

// Who makes the save. An ordinary user cannot write what root can: when the test runs as root,
// such a save is made by a child process that has become `nobody`.
struct Who {
    uid_t uid;
    gid_t gid;
};
constexpr Who nobody{65534, 65534};
bool as_root() { return geteuid() == 0; }
Who ordinary_user() { return as_root() ? nobody : Who{geteuid(), getegid()}; }

void own(const char* path, Who who) { ASSERT_EQ(lchown(path, who.uid, who.gid), 0) << path; }
void make(const char* path, const std::string& bytes, mode_t mode) {
    vtest::write_file(path, bytes);
    ASSERT_EQ(chmod(path, mode), 0) << path;
}

// Everything under the current folder, one line each: "name -> target" for a link, "name/ MODE"
// for a folder, "name MODE old|new|other" for a file, with "links N" if it has more than one name.
std::vector<std::string> folder_now() {
    std::vector<std::string> lines;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        const std::string name = e.path().lexically_relative(".").string();
        struct stat st {};
        lstat(e.path().c_str(), &st);
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        if (S_ISLNK(st.st_mode)) {
            lines.push_back(name + " -> " + fs::read_symlink(e.path()).string());
        } else if (S_ISDIR(st.st_mode)) {
            lines.push_back(name + "/ " + mode);
        } else {
            const std::string bytes = vtest::read_file(e.path());
            std::string line = name + " " + mode + (bytes == old_level() ? " old" : bytes == new_level() ? " new" : " other");
            if (st.st_nlink > 1) line += " links " + std::to_string(st.st_nlink);
            lines.push_back(line);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The owner and group of every file under the current folder.
std::map<std::string, std::pair<uid_t, gid_t>> owners() {
    std::map<std::string, std::pair<uid_t, gid_t>> found;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        struct stat st {};
        if (lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) found[e.path().string()] = {st.st_uid, st.st_gid};
    }
    return found;
}

// A process number that no process has: that of a child which has ended.
pid_t dead_pid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

enum class Saver { self, ordinary };

struct Target {
    const char* what;
    const char* typed;
    Saver saver;
    bool needs_root;  // the case makes files of another user
    std::function<void(Who saver)> make;  // builds the case's folder, the current one
    bool saved;
    std::vector<std::string> after;  // folder_now() after the save
    const char* outside = nullptr;   // a file the save must not have made
};

const Target targets[] = {
    {"a new level", "castle", Saver::self, false, [](Who) {}, true, {"castle.lvx 0644 new"}},
    {"a regular level", "castle", Saver::self, false,
     [](Who) { make("castle.lvx", old_level(), 0640); }, true, {"castle.lvx 0640 new"}},
    {"a level of another case", "castle", Saver::self, false,
     [](Who) { make("Castle.LVX", old_level(), 0644); }, true, {"Castle.LVX 0644 new"}},
    {"a read-only level", "castle", Saver::self, false,
     [](Who) { make("castle.lvx", old_level(), 0444); }, false, {"castle.lvx 0444 old"}},
    {"a read-only level of an ordinary user", "castle", Saver::ordinary, false,
     [](Who saver) {
         own(".", saver);
         make("castle.lvx", old_level(), 0444);
         own("castle.lvx", saver);
     },
     false, {"castle.lvx 0444 old"}},
    {"another user's level in the saver's folder", "castle", Saver::ordinary, true,
     [](Who saver) {
         own(".", saver);
         make("castle.lvx", old_level(), 0644);
     },
     false, {"castle.lvx 0644 old"}},
    {"a chain of symbolic links", "castle", Saver::self, false,
     [](Who) {
         fs::create_directory("levels");
         make("levels/castle.lvx", old_level(), 0640);
         fs::create_symlink("levels/castle.lvx", "link.lvx");
         fs::create_symlink("link.lvx", "castle.lvx");
     },
     true, {"castle.lvx -> link.lvx", "levels/ 0755", "levels/castle.lvx 0640 new", "link.lvx -> levels/castle.lvx"}},
    {"a dangling symbolic link", "castle", Saver::self, false,
     [](Who) { fs::create_symlink("nowhere.lvx", "castle.lvx"); }, false, {"castle.lvx -> nowhere.lvx"}},
    {"a loop of symbolic links", "castle", Saver::self, false,
     [](Who) {
         fs::create_symlink("loop.lvx", "castle.lvx");
         fs::create_symlink("castle.lvx", "loop.lvx");
     },
     false, {"castle.lvx -> loop.lvx", "loop.lvx -> castle.lvx"}},
    {"a hard-linked level with set-ID bits", "castle", Saver::self, false,
     [](Who) {
         make("castle.lvx", old_level(), 06754);
         fs::create_hard_link("castle.lvx", "other.lvx");
     },
     true, {"castle.lvx 0754 new links 2", "other.lvx 0754 new links 2"}},
    {"a level with set-ID bits and another owner", "castle", Saver::self, false,
     [](Who) {
         make("castle.lvx", old_level(), 0644);
         if (as_root()) own("castle.lvx", {1234, 1234});
         ASSERT_EQ(chmod("castle.lvx", 06775), 0);
     },
     true, {"castle.lvx 0775 new"}},
    {"a directory", "castle", Saver::self, false,
     [](Who) {
         fs::create_directory("castle.lvx");
         vtest::write_file("castle.lvx/keep", "keep");
     },
     false, {"castle.lvx/ 0755", "castle.lvx/keep 0644 other"}},
    {"a missing folder", "nodir/x", Saver::self, false, [](Who) {}, false, {}},
    {"a writable level in a folder the saver cannot write", "castle", Saver::ordinary, false,
     [](Who) {
         make("castle.lvx", old_level(), 0666);
         ASSERT_EQ(chmod(".", 0555), 0);
     },
     true, {"castle.lvx 0666 new"}},
    {"another user's writable level in a sticky folder", "castle", Saver::ordinary, true,
     [](Who) {
         make("castle.lvx", old_level(), 0666);
         ASSERT_EQ(chmod(".", 01777), 0);
     },
     true, {"castle.lvx 0666 new"}},
    // In a sticky folder anyone may write (/tmp), a link is followed as the kernel follows it
    // (fs.protected_symlinks): one planted by another user is not, so it cannot redirect a save
    // into a file of the saver's.
    {"another user's link in a sticky folder", "castle", Saver::self, true,
     [](Who) {
         ASSERT_EQ(chmod(".", 01777), 0);
         make("victim.lvx", old_level(), 0644);
         fs::create_symlink("victim.lvx", "castle.lvx");
         own("castle.lvx", nobody);
     },
     false, {"castle.lvx -> victim.lvx", "victim.lvx 0644 old"}},
    {"the saver's own link in a sticky folder", "castle", Saver::self, false,
     [](Who) {
         ASSERT_EQ(chmod(".", 01777), 0);
         make("mine.lvx", old_level(), 0644);
         fs::create_symlink("mine.lvx", "castle.lvx");
     },
     true, {"castle.lvx -> mine.lvx", "mine.lvx 0644 new"}},
    {"the folder owner's link in a sticky folder", "castle", Saver::ordinary, true,
     [](Who saver) {
         ASSERT_EQ(chmod(".", 01777), 0);
         make("mine.lvx", old_level(), 0644);
         own("mine.lvx", saver);
         fs::create_symlink("mine.lvx", "castle.lvx");
     },
     true, {"castle.lvx -> mine.lvx", "mine.lvx 0644 new"}},
    {"a new level in a folder the saver cannot write", "castle", Saver::ordinary, false,
     [](Who) { ASSERT_EQ(chmod(".", 0555), 0); }, false, {}},
    {"a full disk", "castle", Saver::self, false,
     [](Who) {
         make("castle.lvx", old_level(), 0644);
         platform::pc().files.fail_writes_after(100);
     },
     false, {"castle.lvx 0644 old"}},
    {"temporary files of a killed save, of one under way and of another level", "castle", Saver::self, false,
     [](Who) {
         make("castle.lvx", old_level(), 0644);
         make((".castle.lvx.tmp" + std::to_string(dead_pid()) + "-0").c_str(), "cut sh", 0644);
         make(".castle.lvx.tmp1-0", "under way", 0644);  // process 1 never ends
         make(".other.lvx.tmp999999999-0", "another level's", 0644);  // no such process
     },
     true, {".castle.lvx.tmp1-0 0644 other", ".other.lvx.tmp999999999-0 0644 other", "castle.lvx 0644 new"}},
    {"a name up the tree", "../evil", Saver::self, false, [](Who) {}, false, {}, "../evil.lvx"},
    {"an absolute name", "/abs", Saver::self, false, [](Who) {}, false, {}, "/abs.lvx"},
    {"the root folder", "/", Saver::self, false, [](Who) {}, false, {}, "/.lvx"},
    {"a DOS path", "a\\b", Saver::self, false, [](Who) {}, false, {}},
    {"an empty name", "", Saver::self, false, [](Who) {}, false, {}},
    {"a hidden name", ".castle", Saver::self, false,
     [](Who) { make(".castle.lvx", old_level(), 0644); }, false, {".castle.lvx 0644 old"}},
};

TEST_F(Saving, EveryKindOfTargetIsSavedAsTheUserExpects) {
    if (vtest::host_os_missing) GTEST_SKIP() << vtest::host_os_missing;
    const mode_t umask_before = umask(022);
    // An ordinary user must reach the cases' folders.
    fs::permissions(scratch_.path(), fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read |
                                         fs::perms::group_exec, fs::perm_options::add);
    for (auto& row : block)
        for (auto& cell : row) cell = 2;  // 'c'
    for (const Target& c : targets) {
        SCOPED_TRACE(c.what);
        if (c.needs_root && !as_root()) {
            std::printf("[ SKIPPED  ] save target \"%s\": making another user's files needs root\n", c.what);
            continue;
        }
        const fs::path dir = scratch_.path() / ("case-" + std::to_string(&c - targets));
        fs::create_directory(dir);
        fs::current_path(dir);
        if (c.outside) {
            ASSERT_FALSE(fs::exists(fs::symlink_status(c.outside))) << c.outside << " is there already";
        }
        const Who saver = c.saver == Saver::ordinary ? ordinary_user() : Who{geteuid(), getegid()};
        c.make(saver);
        const auto owners_before = owners();

        std::optional<bool> notice;
        if (c.saver == Saver::ordinary && as_root()) {
            const pid_t child = fork();
            if (child == 0) {
                const bool dropped = setgroups(0, nullptr) == 0 && setgid(saver.gid) == 0 && setuid(saver.uid) == 0;
                _exit(!dropped ? 3 : save_shows_notice(c.typed) ? 1 : 0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            if (WEXITSTATUS(status) == 3) {
                std::printf("[ SKIPPED  ] save target \"%s\": cannot become an ordinary user\n", c.what);
            } else {
                notice = WEXITSTATUS(status) == 1;
            }
        } else {
            notice = save_shows_notice(c.typed);
        }
        machine().files.fail_writes_after(std::nullopt);

        if (notice) {
            EXPECT_EQ(*notice, !c.saved) << (c.saved ? "the notice was shown" : "no notice");
            EXPECT_EQ(folder_now(), c.after);
            // Every file keeps its owner and group, the saved one included.
            const auto owners_after = owners();
            for (const auto& [name, owner] : owners_before) {
                if (owners_after.count(name)) {
                    EXPECT_EQ(owners_after.at(name), owner) << name;
                }
            }
            if (c.outside) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(c.outside))) << c.outside << " was made";
            }
        }
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::current_path(scratch_.path());
    }
    umask(umask_before);
}

// A save killed at any moment leaves the old level or the new one, whole, and no file that a
// listing would show as a level; the next save leaves nothing but the level.
TEST_F(Saving, AKilledSaveLeavesAWholeLevelAndNothingBehind) {
    const std::string levels[2] = {old_level(), new_level()};
    vtest::write_file("castle.lvx", old_level());
    std::mt19937 rng(40);
    int left = 0;
    for (int kill = 0; kill < 40; kill++) {
        const pid_t child = fork();
        if (child == 0) {
            for (int n = 0;; n++) {
                for (auto& row : block)
                    for (auto& cell : row) cell = static_cast<uint8_t>(1 + n % 2);
                save("castle");
            }
        }
        usleep(std::uniform_int_distribution<useconds_t>(1000, 20000)(rng));
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        bool temp = false;
        for (const auto& name : files_here()) {
            if (name == "castle.lvx") continue;
            temp = true;
            EXPECT_NE(name.substr(name.size() - 4), ".lvx") << name;
        }
        left += temp;
        const std::string now = vtest::read_file("castle.lvx");
        ASSERT_TRUE(now == levels[0] || now == levels[1]) << "a cut level of " << now.size() << " bytes";
    }
    std::printf("after %d of 40 kills a temporary file was there\n", left);
    save("castle");
    EXPECT_EQ(files_here(), std::set<std::string>{"castle.lvx"});
}

}  // namespace
