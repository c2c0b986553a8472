/*
 * Checks how text files are found, read and written through TextReader, TextWriter and the
 * machine's files object. A reader drops carriage returns and ends at byte 26 or at its size
 * limit; a writer turns line feeds into CR LF, and its text replaces the old file at a successful
 * commit(). Names are looked up in the current directory and then in the data directories, in
 * their order. The tests work in a scratch directory, while data directories, write budget and
 * keeper are settings of the files object that later calls in the same test still see.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/pc/files.h"
#include "platform/pc/machine.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::literals;
using platform::TextReader;
using platform::TextWriter;

class Files : public vtest::MachineTest {
protected:
    // Everything get() returns, or what extract() returns, up to the end of the data.
    static std::string read_all(const char* name, bool skip_blanks) {
        TextReader in(name);
        std::string s;
        char c;
        // get() hands over blanks as well, extract() skips them; both return false at the end of
        // the data.
        while (skip_blanks ? in.extract(c) : in.get(c)) {
            s += c;
        }
        return s;
    }
    // Gives the outcome as a word. The results of put() are not looked at, because a failed write
    // also shows in commit(). Without a commit the writer is simply destroyed on return.
    static std::string write_all(const char* name, const std::string& text, bool commit = true) {
        TextWriter out(name);
        for (char c : text) {
            out.put(c);
        }
        return commit ? (out.commit() ? "ok" : "failed") : "not committed";
    }
    // Files of the scratch directory, temporaries included.
    std::vector<std::string> listing() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(scratch_.path())) {
            names.push_back(e.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted before a test compares
        // them.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Files, ReadingDropsCarriageReturnsAndStopsAtByte26) {
    // The literal is split after \x1a because a following e would be read as one more hex digit.
    vtest::write_file("a.txt", "ab\r\ncd\r\r\x1a" "ef\n"sv);
    EXPECT_EQ(read_all("a.txt", false), "ab\ncd");
}

TEST_F(Files, ExtractSkipsExactlyTheBlanks9To13And32) {
    // Bytes 8 and 14 are the neighbours of the range 9 to 13, and 0xA0 is the no-break space of
    // Latin-1; all three must come through as data.
    vtest::write_file("a.txt", "\t\n\v\f\r a \x08\x0e" "b\xa0"sv);
    EXPECT_EQ(read_all("a.txt", true), "a\x08\x0e" "b\xa0");
}

TEST_F(Files, ExtractAtTheEndLeavesTheCharacterAlone) {
    vtest::write_file("a.txt", "x \n ");
    TextReader in("a.txt");
    char c = '?';
    ASSERT_TRUE(in.extract(c));
    EXPECT_EQ(c, 'x');
    EXPECT_FALSE(in.extract(c));
    EXPECT_EQ(c, 'x');
    // The failed extract() has already consumed the trailing blanks, so get() finds nothing
    // either.
    EXPECT_FALSE(in.get(c));
}

// A file of any size is read no further than its first 64 KiB: a gigabyte of blanks ends at once.
TEST_F(Files, ReadingEndsAfterTheFirst64KiB) {
    constexpr std::size_t limit = TextReader::read_limit;
    static_assert(limit == 64 * 1024);
    // The blanks fill all but one byte of the limit, so the a is the last byte read and the b lies
    // beyond it.
    vtest::write_file("a.txt", std::string(limit - 1, ' ') + "ab");
    EXPECT_EQ(read_all("a.txt", true), "a");
    vtest::write_file("a.txt", std::string(limit, 'x') + "\r\n\r\n");
    EXPECT_EQ(read_all("a.txt", false), std::string(limit, 'x'));
    // limit - 2 characters plus CR and LF make exactly the limit, so the y is not reached,
    // although the dropped CR leaves the result one character shorter.
    vtest::write_file("a.txt", std::string(limit - 2, 'x') + "\r\ny");
    EXPECT_EQ(read_all("a.txt", false), std::string(limit - 2, 'x') + "\n");  // the CR counts
}

TEST_F(Files, NamesAreFoundInAnyCase) {
    vtest::write_file("LEVEL1.LVD", "upper");
    EXPECT_EQ(read_all("level1.lvd", false), "upper");
    EXPECT_EQ(read_all("Level1.Lvd", false), "upper");
    // Both spellings now lie side by side, which takes a file system that tells case apart.
    vtest::write_file("level1.lvd", "exact");
    EXPECT_EQ(read_all("level1.lvd", false), "exact");  // an exact match comes first
}

TEST_F(Files, DataDirectoryIsTheLastPlaceToLook) {
    vtest::ScratchDir data;  // now the current directory too: step back into ours
    fs::current_path(scratch_.path());
    vtest::ScratchDir tree;  // a second data directory, the checkout's, looked in after the first
    fs::current_path(scratch_.path());
    vtest::write_file(data.path() / "Blocks.dat", "shipped");
    vtest::write_file(data.path() / "only.dat", "shipped only");
    vtest::write_file(tree.path() / "only.dat", "from the tree");
    vtest::write_file(tree.path() / "level9.lvd", "from the tree");
    // A directory that does not exist is passed over without ending the search: level9.lvd is
    // still found in the third. only.dat is in two of them, and the earlier one wins.
    machine().files.set_data_dirs({data.path().string(), "/nonexistent", tree.path().string()});
    vtest::write_file("blocks.dat", "local");
    EXPECT_EQ(read_all("BLOCKS.DAT", false), "local");
    EXPECT_EQ(read_all("ONLY.DAT", false), "shipped only");
    EXPECT_EQ(read_all("level9.lvd", false), "from the tree");
    EXPECT_FALSE(TextReader("missing.dat").is_open());
}

// In the player's own folder a shipped file is replaced only by a file of exactly its name, and
// the run says so once; a name the data lacks is still found in any case.
TEST_F(Files, InThePlayersFolderOnlyTheExactNameReplacesAShippedFile) {
    if (vtest::host_os_missing) GTEST_SKIP() << vtest::host_os_missing;
    vtest::ScratchDir data;
    fs::current_path(scratch_.path());
    vtest::write_file(data.path() / "blocks.dat", "shipped");
    vtest::write_file(data.path() / "voltrim.dat", "shipped sprites");
    machine().files.set_data_dirs({data.path().string()});
    machine().files.set_user_folder(true);
    vtest::write_file("Voltrim.DAT", "a stray file");
    vtest::write_file("blocks.dat", "the player's own");
    vtest::write_file("CASTLE.LVX", "a level");

    // The captured text is compared whole: blocks.dat is read twice but reported once, and neither
    // the ignored Voltrim.DAT nor the level adds a line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_all("voltrim.dat", false), "shipped sprites");
    EXPECT_EQ(read_all("blocks.dat", false), "the player's own");
    EXPECT_EQ(read_all("blocks.dat", false), "the player's own");
    EXPECT_EQ(read_all("castle.lvx", false), "a level");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "voltrim: using blocks.dat from " + fs::current_path().string() +
                  ", not the shipped one\n");
}

TEST_F(Files, DirectoriesAndMissingFilesCannotBeOpened) {
    // On some systems a directory can be opened like a file, so one with a level's name must be
    // refused explicitly.
    fs::create_directory("level2.lvd");
    EXPECT_FALSE(TextReader("level2.lvd").is_open());
    EXPECT_FALSE(TextReader("nothing.lvd").is_open());
    EXPECT_FALSE(TextReader("").is_open());
    EXPECT_FALSE(machine().files.find_for_reading("level2.lvd"));
}

TEST_F(Files, WriterTurnsLineFeedsIntoCrLf) {
    EXPECT_EQ(write_all("out.lvx", "ab\ncd\n"), "ok");
    EXPECT_EQ(vtest::read_file("out.lvx"), "ab\r\ncd\r\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"out.lvx"});
}

TEST_F(Files, WriterReplacesAFileThatExistsInAnotherCase) {
    vtest::write_file("CASTLE.LVX", "old");
    EXPECT_EQ(write_all("castle.lvx", "new"), "ok");
    // The text went into the file under its existing spelling; no second file appeared beside it.
    EXPECT_EQ(listing(), std::vector<std::string>{"CASTLE.LVX"});
    EXPECT_EQ(vtest::read_file("CASTLE.LVX"), "new");
}

TEST_F(Files, AnUncommittedWriterLeavesTheOldFile) {
    vtest::write_file("keep.lvx", "old\r\n");
    EXPECT_EQ(write_all("keep.lvx", "new\n", false), "not committed");
    EXPECT_EQ(vtest::read_file("keep.lvx"), "old\r\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"keep.lvx"});
}

TEST_F(Files, AFailedWriteLeavesTheOldFileByteForByte) {
    // The old content holds a CR and a byte 26, which a TextReader would drop or stop at, so the
    // comparison uses the raw bytes of read_file().
    const std::string old = "old level\r\n\x1a";
    // A budget ending inside the CR LF pair as well as one ending between characters.
    for (std::size_t budget : {0u, 3u, 4u, 5u}) {
        vtest::write_file("keep.lvx", old);
        // The text grows to ten bytes, abc CR LF def CR LF. Budget 3 ends after the c, 4 between
        // CR and LF, and 5 after the first pair, so each runs out before the save is complete.
        machine().files.fail_writes_after(budget);
        EXPECT_EQ(write_all("keep.lvx", "abc\ndef\n"), "failed") << budget;
        EXPECT_EQ(vtest::read_file("keep.lvx"), old) << budget;
        EXPECT_EQ(listing(), std::vector<std::string>{"keep.lvx"}) << budget;
    }
    // Without a value the budget is lifted and writes succeed again.
    machine().files.fail_writes_after(std::nullopt);
    EXPECT_EQ(write_all("keep.lvx", "abc\n"), "ok");
    EXPECT_EQ(vtest::read_file("keep.lvx"), "abc\r\n");
}

// The keeper is asked with the bytes a save is to write, before anything is written: a refusal
// leaves the old file as it was and fails the save.
TEST_F(Files, TheKeeperSeesEverySaveAndMayRefuseIt) {
    std::vector<std::pair<std::string, std::string>> asked;
    bool keeping = false;
    machine().files.set_keeper([&](const std::string& name, const std::string& bytes) {
        // Keeps the last part of the path alone, so the check does not depend on the folder.
        asked.emplace_back(fs::path(name).filename().string(), bytes);
        return keeping;
    });
    // A writer that is never committed does not ask the keeper.
    EXPECT_EQ(write_all("a.lvx", "x\n", false), "not committed");
    EXPECT_TRUE(asked.empty());
    vtest::write_file("a.lvx", "old\r\n");
    EXPECT_EQ(write_all("a.lvx", "x\n"), "failed");
    EXPECT_EQ(vtest::read_file("a.lvx"), "old\r\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"a.lvx"});
    keeping = true;
    EXPECT_EQ(write_all("a.lvx", "y\n"), "ok");
    EXPECT_EQ(vtest::read_file("a.lvx"), "y\r\n");
    using Asked = std::vector<std::pair<std::string, std::string>>;
    // The bytes shown to the keeper already have their line ends as CR LF. The refused save is in
    // the list too.
    EXPECT_EQ(asked, (Asked{{"a.lvx", "x\r\n"}, {"a.lvx", "y\r\n"}}));
    // The keeper refers to local variables of this test, so it is removed before they go out of
    // scope.
    machine().files.set_keeper(nullptr);
}

TEST_F(Files, BudgetCountsBytesOverAllWrites) {
    // "ab\n" takes four bytes on disk. The first file leaves two of the six, too few for the
    // second, which then must not exist at all.
    machine().files.fail_writes_after(6);
    EXPECT_EQ(write_all("one.lvx", "ab\n"), "ok");  // 4 bytes
    EXPECT_EQ(write_all("two.lvx", "ab\n"), "failed");
    EXPECT_FALSE(fs::exists("two.lvx"));
}

TEST_F(Files, WriterCannotOpenADirectoryOrAMissingFolder) {
    fs::create_directory("level.lvx");
    EXPECT_FALSE(TextWriter("level.lvx").is_open());
    EXPECT_FALSE(TextWriter("nosuchdir/level.lvx").is_open());
    // Putting characters into a writer that is not open does no harm; commit() reports the
    // failure, and the missing folder is not created.
    EXPECT_EQ(write_all("nosuchdir/level.lvx", "x"), "failed");
    EXPECT_EQ(listing(), std::vector<std::string>{"level.lvx"});
}

TEST_F(Files, ReplacedFileKeepsItsPermissions) {
    vtest::write_file("perm.lvx", "old");
    // These permissions, 0640, differ from the 0644 a new file gets under the common umask 022, so
    // a replacement that did not carry them over would show.
    fs::permissions("perm.lvx", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(write_all("perm.lvx", "new"), "ok");
    EXPECT_EQ(fs::status("perm.lvx").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
