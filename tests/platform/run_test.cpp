// Runs: the levels a script carries at its head, the private folder a run plays in, and the
// recorder that writes a session as a run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/pc/files.h"
#include "platform/pc/machine.h"
#include "platform/script/recorder.h"
#include "platform/script/run_folder.h"
#include "platform/script/script.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::script;

// A level of 640 letters: `fill` everywhere, `first` in the top-left cell.
std::string letters(char fill, char first) {
    std::string out(640, fill);
    out[0] = first;
    return out;
}

// Five lines of 128 letters, as the editor writes them.
std::string level_lines(char fill, char first = 'e') {
    // Drops the file line that run_file_lines puts first. Each line left is 128 letters and a
    // newline, so the tests below cut at multiples of 129.
    return run_file_lines("x.lvx", letters(fill, first)).substr(std::string("file x.lvx\n").size());
}

TEST(Runs, FileLinesAtTheHeadGiveTheLevelsAndTheScriptGoesOn) {
    auto result = read_script("# a run\n"
                              "file castle.lvx\n" + level_lines('b') +
                              "\n# the fall-through level, CR LF and blanks around its letters\n"
                              "file leveld.lvd\r\n" +
                              "  " + letters('y', 'a').substr(0, 128) + " \r\n" + level_lines('y').substr(129) +
                              "tap space\n"
                              "wait 30\n"
                              "state s.json\n");
    // The message is fetched only when the assertion fails; on success the variant holds no
    // ScriptError and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<Script>(result)) << std::get<ScriptError>(result).message;
    const Script& s = std::get<Script>(result);
    ASSERT_EQ(s.files.size(), 2u);
    EXPECT_EQ(s.files[0].name, "castle.lvx");
    EXPECT_EQ(s.files[0].number, 2);
    EXPECT_EQ(s.files[0].letters, letters('b', 'e'));
    EXPECT_EQ(s.files[1].name, "leveld.lvd");
    EXPECT_EQ(s.files[1].number, 10);
    EXPECT_EQ(s.files[1].letters, letters('y', 'a'));
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0].number, 16);
    EXPECT_EQ(s.lines[1].number, 18);
    EXPECT_EQ(s.lines[1].at, 30u);
}

TEST(Runs, WrittenFileLinesReadBack) {
    // The 25 valid letters, a to y, and 615 more make the 640 a level needs.
    const std::string level = "abcdefghijklmnopqrstuvwxy" + std::string(615, 'a');
    auto result = read_script(run_file_lines("level3.lvd", level) + "tap a\n");
    ASSERT_TRUE(std::holds_alternative<Script>(result));
    ASSERT_EQ(std::get<Script>(result).files.size(), 1u);
    EXPECT_EQ(std::get<Script>(result).files[0].letters, level);
}

// A script that must be refused, with the line and the exact message of its first error.
struct BadRun {
    std::string script;
    int line;
    std::string message;
};

class RunsBad : public ::testing::TestWithParam<BadRun> {};

TEST_P(RunsBad, StopAtTheLineWithTheReason) {
    const BadRun& c = GetParam();
    auto result = read_script(c.script);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << c.script;
    EXPECT_EQ(std::get<ScriptError>(result).line, c.line);
    EXPECT_EQ(std::get<ScriptError>(result).message, c.message);
}

// Ends in a colon and a space, ready for the quoted name; the last test cuts those two characters
// off.
const std::string name_rule =
    "a level's name is a plain name: no folder, no leading dot, printable characters: ";

INSTANTIATE_TEST_SUITE_P(
    Table, RunsBad,
    ::testing::Values(
        // The levels come first: not after input, nor after a wait.
        BadRun{"tap a\nfile a.lvx\n" + level_lines('a'), 2,
               "a file comes before the script's first command"},
        BadRun{"wait 10\n# c\nfile a.lvx\n" + level_lines('a'), 3,
               "a file comes before the script's first command"},
        // Only a level's plain name.
        BadRun{"file\n", 1, "missing file name"},
        BadRun{"file a.lvx b\n", 1, "unexpected 'b'"},
        BadRun{"file ../a.lvx\n", 1, name_rule + "'../a.lvx'"},
        BadRun{"file /tmp/a.lvx\n", 1, name_rule + "'/tmp/a.lvx'"},
        BadRun{"file a\\b.lvx\n", 1, name_rule + "'a\\\\b.lvx'"},
        BadRun{"file .a.lvx\n", 1, name_rule + "'.a.lvx'"},
        BadRun{std::string("file a\x01.lvx\n"), 1, name_rule + "'a\\x01.lvx'"},
        BadRun{"file .lvx\n", 1, "a level's name ends in .lvx or .lvd: '.lvx'"},
        BadRun{"file blocks.dat\n", 1, "a level's name ends in .lvx or .lvd: 'blocks.dat'"},
        BadRun{"file a.LVX\n", 1, "a level's name ends in .lvx or .lvd: 'a.LVX'"},
        BadRun{"file ninechars.lvx\n", 1,
               "a level's name has at most 8 characters before its .lvx or .lvd: 'ninechars.lvx'"},
        BadRun{"file a.lvx\n" + level_lines('a') + "file A.lvx\n", 7,
               "a second level 'A.lvx' (names are found in any case)"},
        // Exactly the game's 640 letters, five lines of 128.
        BadRun{"file a.lvx\n" + level_lines('a').substr(0, 129 * 3), 1,
               "the level a.lvx ends after 3 of its 5 lines of letters"},
        // A line of the script where the level's last line should be.
        BadRun{"file a.lvx\n" + level_lines('a').substr(0, 129 * 4) + "tap enter\n", 6,
               "the level a.lvx: ' ' is not a level letter (a to y)"},
        BadRun{"file a.lvx\n" + level_lines('a').substr(0, 129) + std::string(127, 'a') + "\n", 3,
               "the level a.lvx: 127 letters on a line, not 128 (five lines of four rows)"},
        BadRun{"file a.lvx\n" + std::string(129, 'a') + "\n", 2,
               "the level a.lvx: 129 letters on a line, not 128 (five lines of four rows)"},
        BadRun{"file a.lvx\n" + level_lines('a').substr(0, 129) + "\n", 3,
               "the level a.lvx: 0 letters on a line, not 128 (five lines of four rows)"},
        BadRun{"file a.lvx\n" + std::string(64, 'a') + " " + std::string(64, 'a') + "\n", 2,
               "the level a.lvx: ' ' is not a level letter (a to y)"},
        BadRun{"file a.lvx\n" + level_lines('z'), 2,
               "the level a.lvx: 'z' is not a level letter (a to y)"},
        BadRun{"file a.lvx\n" + level_lines('a', 'E'), 2,
               "the level a.lvx: 'E' is not a level letter (a to y)"}));

// Levels the run carries, in a scratch folder with TMPDIR pointing into it.
class RunFolders : public vtest::MachineTest {
protected:
    void SetUp() override {
        fs::create_directory("tmp");
        const char* old = std::getenv("TMPDIR");
        // Copied at once, since setenv may overwrite what getenv points to. An empty optional
        // means the variable was not set, which differs from set but empty.
        old_tmpdir_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TMPDIR", fs::absolute("tmp").c_str(), 1);
    }
    // The environment belongs to the whole process, so later tests would otherwise get a TMPDIR
    // inside this test's folder.
    void TearDown() override {
        if (old_tmpdir_) {
            ::setenv("TMPDIR", old_tmpdir_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    static std::size_t entries(const fs::path& folder) {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    std::optional<std::string> old_tmpdir_;
};

TEST_F(RunFolders, TheGameFindsTheRunsLevelsThereAndNothingOutlivesTheRun) {
    if (vtest::host_os_missing) GTEST_SKIP() << vtest::host_os_missing;
    vtest::write_file("castle.lvx", "the user's own castle\n");
    machine().files.set_data_dir(vtest::data_dir().string());
    // Kept outside the block, so that the path can still be checked after the RunFolder is
    // destroyed.
    fs::path folder;
    {
        // Spelled with a capital on purpose: the lookups below ask for castle.lvx and must find
        // this file, not the user's castle.lvx in the current folder.
        RunFolder run({RunFile{"Castle.lvx", letters('b', 'e'), 1}});
        folder = run.path();
        EXPECT_EQ(folder.parent_path(), fs::absolute("tmp"));
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky; what is left must be access for the owner alone.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        // In the editor's form, as a save of the editor leaves a level.
        const std::string form = vtest::read_file(folder / "Castle.lvx");
        // Five lines of 128 letters, each ended by CR LF: 650 bytes.
        EXPECT_EQ(form.size(), 5u * 130u);
        EXPECT_EQ(form.substr(0, 3), "ebb");
        EXPECT_EQ(form.substr(128, 2), "\r\n");

        // From here on names are looked up in the run's folder first, and then in the data folder.
        machine().files.set_folder(run.path());
        EXPECT_EQ(machine().files.find_for_reading("castle.lvx"), (folder / "Castle.lvx").string());
        EXPECT_EQ(level_letters(*machine().files.find_for_reading("castle.lvx")), letters('b', 'e'));
        // The shipped files are still found; the current folder's are not.
        EXPECT_EQ(machine().files.find_for_reading("level1.lvd"),
                  (vtest::data_dir() / "level1.lvd").string());
        // find_in_folder does not fall back to the data folder, which shows that the file found
        // above was the shipped one.
        EXPECT_FALSE(machine().files.find_in_folder("level1.lvd"));
        // What the session saves stays in the run's folder.
        platform::TextWriter save("saved.lvx");
        save.put('a');
        ASSERT_TRUE(save.commit());
        EXPECT_TRUE(fs::exists(folder / "saved.lvx"));
        EXPECT_FALSE(fs::exists("saved.lvx"));
    }
    // The destructor removes the folder with all it holds, saved.lvx included, which the run did
    // not bring itself.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(entries("tmp"), 0u);
    EXPECT_EQ(vtest::read_file("castle.lvx"), "the user's own castle\n");
}

TEST_F(RunFolders, ALevelIsReadAsTheGameReadsIt) {
    // Any layout of white space, CR LF, a letter that names no block, and a short file.
    vtest::write_file("odd.lvx", "e b\r\n\tz" + std::string(100, 'c') + "\x1a" + "ddd");
    // White space is skipped, z becomes a, and 1Ah ends the text, so ddd is not read. That gives
    // e, b, a and 100 letters c, 103 in all; 537 letters a fill up the 640.
    EXPECT_EQ(level_letters("odd.lvx"), "eba" + std::string(100, 'c') + std::string(537, 'a'));
    vtest::write_file("long.lvx", std::string(700, 'f'));
    // Letters past the 640th are ignored.
    EXPECT_EQ(level_letters("long.lvx"), std::string(640, 'f'));
    EXPECT_FALSE(level_letters("missing.lvx"));
}

TEST_F(RunFolders, AFolderThatCannotBeMadeIsRefused) {
    ::setenv("TMPDIR", fs::absolute("missing").c_str(), 1);
    try {
        // The constructor makes the folder and throws if it cannot, so the line after it is
        // reached only when the refusal did not come.
        RunFolder run({});
        ADD_FAILURE() << "a run's folder was made in a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot make the run's folder in " +
                                             fs::absolute("missing").string() +
                                             ": No such file or directory");
    }
}

// --record-run: each level as the folder held it when the session first used its name.
TEST_F(RunFolders, ARecordedRunCarriesTheLevelsAsTheSessionFirstUsedThem) {
    vtest::write_file("castle.lvx", letters('b', 'e'));
    vtest::write_file("level1.lvd", letters('c', 'e'));
    machine().files.set_data_dir(vtest::data_dir().string());
    {
        Recorder recorder("run.txt", Recorder::Form::run);
        const platform::FileSystem& files = machine().files;
        recorder.use("blocks.dat", files);  // not a level
        // The first use fixes both the spelling and the contents: the run will say CASTLE.lvx,
        // with the letters the file castle.lvx holds now.
        recorder.use("CASTLE.lvx", files);
        vtest::write_file("castle.lvx", letters('d', 'e'));  // saved by the session, say
        // The same level in another case, so it adds nothing; the d letters just written must not
        // reach the run.
        recorder.use("castle.lvx", files);
        recorder.use("leveld.lvd", files);  // the shipped one: the same wherever the run plays
        // The data folder has a level1.lvd too, but this one lies in the current folder with
        // letters of its own, so the run must carry it.
        recorder.use("level1.lvd", files);
        // A name with no file behind it leaves no line in the run and does not make close() fail.
        recorder.use("missing.lvx", files);
        recorder.record(40, platform::PcInput::key_input(platform::PcInput::Kind::press,
                                                          platform::KeyCode{0x39, false}));
        // Times are given from the start and written as the gaps between them: the press at 40
        // gives wait 40, the end at 100 gives wait 60.
        recorder.finish(100);
        EXPECT_TRUE(recorder.close());
    }
    EXPECT_EQ(vtest::read_file("run.txt"),
              "# a run recorded in the window: its levels, then its input\n" +
                  run_file_lines("CASTLE.lvx", letters('b', 'e')) +
                  run_file_lines("level1.lvd", letters('c', 'e')) +
                  "# the input\nrepeat off\nwait 40\npress space\nwait 60\n");
    // What the recorder writes must be accepted by read_script, with the two levels and no third.
    auto replay = read_script(vtest::read_file("run.txt"));
    ASSERT_TRUE(std::holds_alternative<Script>(replay));
    EXPECT_EQ(std::get<Script>(replay).files.size(), 2u);
}

TEST_F(RunFolders, ALevelARunCannotCarryFailsTheRecording) {
    if (vtest::host_os_missing) GTEST_SKIP() << vtest::host_os_missing;
    // The blank is the trouble: a file line takes one word as its name, and anything after it is
    // refused as unexpected.
    vtest::write_file("my lv.lvx", letters('b', 'e'));
    // Started before the recorder is used, so that the complaint is caught whether use() or
    // close() prints it.
    testing::internal::CaptureStderr();
    Recorder recorder("run.txt", Recorder::Form::run);
    recorder.use("my lv.lvx", machine().files);
    // Closed before run.txt is read below. The result is false although the file is written, so a
    // caller learns that a level is left out.
    EXPECT_FALSE(recorder.close());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "voltrim: the run run.txt cannot carry the level 'my lv.lvx' (" +
                  name_rule.substr(0, name_rule.size() - 2) + ")\n");
    // What it could carry is still written, and plays.
    EXPECT_TRUE(std::holds_alternative<Script>(read_script(vtest::read_file("run.txt"))));
}

}  // namespace
