// The script reader: what each kind of line becomes, and the one message a bad line gives.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "platform/script/recorder.h"
#include "platform/script/script.h"
#include "support/fixture.h"

using platform::KeyCode;
using namespace platform;
using namespace platform::script;

namespace {

Script read_ok(std::string_view text) {
    auto result = read_script(text);
    if (auto* error = std::get_if<ScriptError>(&result)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->message;
        return {};
    }
    return std::get<Script>(result);
}

TEST(HeadlessScript, LinesGetTheirScheduleTimeInFileOrder) {
    Script s = read_ok(
        "# a comment\n"
        "\n"
        "   # an indented comment\n"
        "tap a\r\n"
        "wait 30\n"
        "press Up\n"
        "release kp8\n"
        "wait 0\n"
        "wait 12\n"
        "state s.json\n"
        "wait 100\n");
    ASSERT_EQ(s.lines.size(), 4u);
    EXPECT_EQ(s.end, 142u);

    EXPECT_EQ(s.lines[0].command, Command::tap);
    EXPECT_EQ(s.lines[0].at, 0u);
    EXPECT_EQ(s.lines[0].number, 4);
    EXPECT_EQ(s.lines[0].key, (KeyCode{0x1E, false}));

    EXPECT_EQ(s.lines[1].command, Command::press);
    EXPECT_EQ(s.lines[1].at, 30u);
    EXPECT_EQ(s.lines[1].key, (KeyCode{0x48, true}));
    EXPECT_EQ(s.lines[2].command, Command::release);
    EXPECT_EQ(s.lines[2].at, 30u);
    EXPECT_EQ(s.lines[2].key, (KeyCode{0x48, false}));

    EXPECT_EQ(s.lines[3].command, Command::state);
    EXPECT_EQ(s.lines[3].at, 42u);
    EXPECT_EQ(s.lines[3].number, 10);
    EXPECT_EQ(s.lines[3].file, "s.json");
}

TEST(HeadlessScript, ArgumentsOfEachCommand) {
    if (!VOLTRIM_HAVE_PNG) GTEST_SKIP() << "this build writes no PNG";
    Script s = read_ok(
        "repeat 250 33\n"
        "repeat off\n"
        "mouse 125 -3\n"
        "button middle down\n"
        "button left up\n"
        "shot a.png\n"
        "text\tb.txt\n");
    ASSERT_EQ(s.lines.size(), 7u);
    EXPECT_EQ(s.lines[0].command, Command::repeat);
    EXPECT_TRUE(s.lines[0].repeat_on);
    EXPECT_EQ(s.lines[0].delay, 250u);
    EXPECT_EQ(s.lines[0].interval, 33u);
    EXPECT_FALSE(s.lines[1].repeat_on);
    EXPECT_EQ(s.lines[2].x, 125);
    EXPECT_EQ(s.lines[2].y, -3);
    EXPECT_EQ(s.lines[3].button, 4);
    EXPECT_TRUE(s.lines[3].down);
    EXPECT_EQ(s.lines[4].button, 1);
    EXPECT_FALSE(s.lines[4].down);
    EXPECT_EQ(s.lines[5].command, Command::shot);
    EXPECT_EQ(s.lines[5].file, "a.png");
    EXPECT_EQ(s.lines[6].command, Command::text);
    EXPECT_EQ(s.lines[6].file, "b.txt");
}

TEST(HeadlessScript, TypeTakesTheRestOfTheLineAfterOneBlank) {
    Script s = read_ok("type  Hi there?\n");
    ASSERT_EQ(s.lines.size(), 1u);
    const auto& typed = s.lines[0].typed;
    // A blank, then "Hi there?": the second blank after the command is typed.
    ASSERT_EQ(typed.size(), 10u);
    EXPECT_EQ(typed[0].key, (KeyCode{0x39, false}));
    EXPECT_FALSE(typed[0].shift);
    EXPECT_EQ(typed[1].key, (KeyCode{0x23, false}));  // H
    EXPECT_TRUE(typed[1].shift);
    EXPECT_FALSE(typed[2].shift);                     // i
    EXPECT_EQ(typed[9].key, (KeyCode{0x35, false}));  // ? on the / key
    EXPECT_TRUE(typed[9].shift);
}

struct BadLine {
    const char* script;
    int line;
    const char* message;
};

class HeadlessScriptBad : public ::testing::TestWithParam<BadLine> {};

TEST_P(HeadlessScriptBad, StopsAtTheLineWithItsReason) {
    const BadLine& c = GetParam();
    auto result = read_script(c.script);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << c.script;
    const ScriptError& e = std::get<ScriptError>(result);
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeadlessScriptBad,
    ::testing::Values(
        BadLine{"tap a\njump 3\n", 2, "unknown command 'jump'"},
        BadLine{"Wait 30\n", 1, "unknown command 'Wait'"},
        BadLine{"\n# c\npress shift\n", 3, "unknown key 'shift'"},
        BadLine{"tap\n", 1, "missing key name"},
        BadLine{"tap a b\n", 1, "unexpected 'b'"},
        BadLine{"wait\n", 1, "missing number of milliseconds"},
        BadLine{"wait 3O\n", 1, "bad number '3O'"},
        BadLine{"wait -5\n", 1, "bad number '-5'"},
        BadLine{"wait 99999999999\n", 1, "bad number '99999999999'"},
        BadLine{"mouse 10\n", 1, "missing mouse position"},
        BadLine{"mouse 10 y\n", 1, "bad number 'y'"},
        BadLine{"mouse 40000 0\n", 1, "bad number '40000'"},
        BadLine{"button up down\n", 1, "bad button 'up' (left, right or middle)"},
        BadLine{"button left pressed\n", 1, "bad button state 'pressed' (down or up)"},
        BadLine{"button left\n", 1, "missing button and state"},
        BadLine{"shot\n", 1, "missing file name"},
        BadLine{"text\n", 1, "missing file name"},
        BadLine{"state a b\n", 1, "unexpected 'b'"},
        BadLine{"repeat 500\n", 1, "missing repeat delay and interval (or off)"},
        BadLine{"repeat 500 0\n", 1, "the repeat interval must be at least 1 ms"},
        BadLine{"type\n", 1, "missing text to type"},
        BadLine{"type \n", 1, "missing text to type"},
        BadLine{"type caf\xc3\xa9\n", 1, "cannot type the character C3h"},
        // What a message quotes cannot drive the terminal.
        BadLine{"tap \x1b[31mRED\n", 1, "unknown key '\\x1B[31mRED'"},
        BadLine{"caf\xc3\xa9 a\n", 1, "unknown command 'caf\\xC3\\xA9'"},
        BadLine{"mouse 1 \\7\n", 1, "bad number '\\\\7'"},
        // A byte order mark counts only at the very start of the text.
        BadLine{"tap a\n\xef\xbb\xbftap b\n", 2, "unknown command '\\xEF\\xBB\\xBFtap'"}));

TEST(HeadlessScript, AByteOrderMarkStartsTheTextAsNothing) {
    Script s = read_ok("\xef\xbb\xbftap a\n");
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].command, Command::tap);
    EXPECT_EQ(s.lines[0].number, 1);
}

TEST(HeadlessScript, AMessageQuotesOnlyTheStartOfALongWord) {
    const std::string word(1 << 20, 'x');
    auto result = read_script("wait 10\npress " + word + "\n");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    EXPECT_EQ(std::get<ScriptError>(result).message,
              "unknown key '" + std::string(48, 'x') + "...'");
    // A word of exactly the length shown is shown whole.
    EXPECT_EQ(quote(std::string(48, 'y')), "'" + std::string(48, 'y') + "'");
}

// Where there is no PNG writer (the browser build), a shot line is refused before the run, as any
// other line the build cannot carry out.
TEST(HeadlessScript, AShotLineNeedsThePngWriter) {
    auto result = read_script("wait 5\nshot a.png\n");
    if (VOLTRIM_HAVE_PNG) {
        EXPECT_TRUE(std::holds_alternative<Script>(result));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    EXPECT_EQ(std::get<ScriptError>(result).line, 2);
    EXPECT_EQ(std::get<ScriptError>(result).message, "this build writes no PNG screenshots");
}

}  // namespace

namespace {

// A script that cannot be used is refused with the reason before anything runs.
TEST(ScriptFiles, AFileThatCannotBeUsedIsRefusedWithTheReason) {
    if (vtest::host_os_missing) GTEST_SKIP() << vtest::host_os_missing;
    vtest::ScratchDir dir;
    vtest::write_file("s.txt", "wait 20\npress nokey\n");
    std::filesystem::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);  // read, it would wait for a writer
    // Files of the largest size taken and one byte more, all zero bytes, with no disk space used.
    for (auto [name, size] : {std::pair{"max.txt", max_script_bytes},
                              std::pair{"big.txt", max_script_bytes + 1}}) {
        vtest::write_file(name, "");
        std::filesystem::resize_file(name, size);
    }
    std::string zeros;
    for (int i = 0; i < 48; ++i) zeros += "\\x00";
    const struct {
        const char* path;
        std::string reason;
    } scripts[] = {
        {"s.txt", "s.txt:2: unknown key 'nokey'"},
        {"missing.txt", "cannot read the script missing.txt: No such file or directory"},
        {"folder", "the script folder is a folder, not a file"},
        {"pipe", "the script pipe is not a regular file"},
        {"/dev/zero", "the script /dev/zero is not a regular file"},
        {"big.txt", "the script big.txt is larger than 32 MB"},
        // Taken: its one line is one word of zero bytes.
        {"max.txt", "max.txt:1: unknown command '" + zeros + "...'"},
    };
    for (const auto& c : scripts) {
        auto loaded = load_script(c.path);
        ASSERT_TRUE(std::holds_alternative<std::string>(loaded)) << c.path;
        EXPECT_EQ(std::get<std::string>(loaded), c.reason);
    }
}

// A recording that cannot be made is refused before the session; one whose file fails later
// stops with one message and leaves only whole lines, which replay.
TEST(Recordings, AFileThatCannotBeMadeIsRefused) {
    vtest::ScratchDir dir;
    try {
        Recorder recorder("no/such/dir/rec.txt");
        ADD_FAILURE() << "a recording into a missing folder was opened";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot write no/such/dir/rec.txt: No such file or directory");
    }
}

// Records mouse moves into `path` until the file has failed, then a few more; the messages on
// stderr.
std::string record_until_it_fails(const char* path) {
    testing::internal::CaptureStderr();
    Recorder recorder(path);
    PcInput move = PcInput::move_to(100, 0);
    for (int i = 0; i < 100; ++i) {
        move.x = 100 + i;
        recorder.record(10 * i, move);
    }
    recorder.finish(2000);
    EXPECT_FALSE(recorder.close());
    EXPECT_FALSE(recorder.close());  // the failure stays, told once
    return testing::internal::GetCapturedStderr();
}

TEST(Recordings, AFullDeviceStopsTheRecording) {
    if (vtest::host_os_missing) GTEST_SKIP() << vtest::host_os_missing;
    EXPECT_EQ(record_until_it_fails("/dev/full"),
              "voltrim: cannot write the recording /dev/full (No space left on device); it stops at "
              "its last whole line\n");
}

TEST(Recordings, AFileThatReachesItsSizeLimitEndsAtAWholeLine) {
    if (vtest::host_os_missing) GTEST_SKIP() << vtest::host_os_missing;
    vtest::ScratchDir dir;
    // The system's file size limit makes a write stop in the middle of a line, as a full disk does.
    constexpr rlim_t limit = 100;
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    auto* signal_before = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string messages = record_until_it_fails("rec.txt");
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signal_before);

    EXPECT_EQ(messages,
              "voltrim: cannot write the recording rec.txt (File too large); it stops at its last "
              "whole line\n");
    const std::string text = vtest::read_file("rec.txt");
    EXPECT_GT(text.size(), limit - 16);  // every whole line that fitted
    EXPECT_LE(text.size(), limit);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.substr(0, 36), "# recorded in the window\nrepeat off\n");
    Script replay = read_ok(text);
    ASSERT_FALSE(replay.lines.empty());
    EXPECT_EQ(replay.lines.back().x, 100 + static_cast<int>(replay.lines.size()) - 2);
}

}  // namespace
