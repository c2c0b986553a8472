/*
 * Checks the password helpers directly on memory: storing a table entry, turning a line-input
 * buffer into a plain C string in place, and comparing two strings with ASCII case folded. Buffers
 * are compared by their bytes rather than as C strings, so what lies past the terminator counts
 * too.
 */
#include <cstring>
#include <string>

#include "game/game.h"
#include "support/game.h"

namespace {

TEST(Passwords, TsStoresFourCharactersAndATerminator) {
    reset_game_globals();
    // Without this fill, the zero left by the reset could pass for a terminator written by ts.
    std::memset(allpws[3], 'x', sizeof allpws[3]);
    ts(3, 'r', 'e', 's', 'k');
    EXPECT_EQ(0, std::memcmp(allpws[3], "resk", 5));
    EXPECT_EQ(0, allpws[2][0]);
    EXPECT_EQ(0, allpws[4][0]);
}

// Buffers as the line input leaves them: maximum, count, text, terminator, then leftovers.
struct AdjCase {
    const char* name;
    std::string before;  // the whole buffer
    std::string after;   // the same bytes after adjcgets
};

class AdjcgetsTest : public ::testing::TestWithParam<AdjCase> {};

TEST_P(AdjcgetsTest, MovesTheTextToTheFrontAndTerminatesIt) {
    const AdjCase& c = GetParam();
    std::string buf = c.before;
    adjcgets(buf.data());
    EXPECT_EQ(c.after, buf);
}

using namespace std::string_literals;
// The s suffix keeps the zero bytes inside the strings. In three_of_eight, abc moves from offset 2
// to 0, offsets 3 to 5 become zero and the z bytes from offset 6 on stay. Its literal is split
// because \x03 would otherwise take in abc as hex digits.
INSTANTIATE_TEST_SUITE_P(
    Buffers, AdjcgetsTest,
    ::testing::Values(
        AdjCase{"three_of_eight", "\x09\x03" "abc\0zzzzzzz"s, "abc\0\0\0zzzzzzz"s},
        AdjCase{"empty_line", "\x05\x00\0zzzz"s, "\0\0\0zzzz"s},
        AdjCase{"full_password", "\x05\x04kwoz\0"s, "kwoz\0\0\0"s},
        AdjCase{"full_file_name", "\x09\x08" "abcdefgh\0zz"s, "abcdefgh\0\0\0zz"s}),
    [](const auto& info) { return std::string(info.param.name); });

struct SameCase {
    const char* a;
    const char* b;
    bool same;
};

class SamepwTest : public ::testing::TestWithParam<SameCase> {};

TEST_P(SamepwTest, FoldsOnlySmallLetters) {
    const SameCase& c = GetParam();
    EXPECT_EQ(c.same, samepw(c.a, c.b)) << '"' << c.a << "\" vs \"" << c.b << '"';
    // Swapping the arguments must not change the answer.
    EXPECT_EQ(c.same, samepw(c.b, c.a));
}

// Ignoring bit 20h in every byte would make 40h equal 60h, hence the pairs just outside the
// letters.
INSTANTIATE_TEST_SUITE_P(Pairs, SamepwTest,
                         ::testing::Values(SameCase{"kwoz", "kwoz", true},
                                           SameCase{"KWOZ", "kwoz", true},
                                           SameCase{"kWoZ", "KwOz", true},
                                           SameCase{"", "", true},
                                           SameCase{"kwoz ", "kwoz", false},
                                           SameCase{"kwo", "kwoz", false},
                                           SameCase{"", "kwoz", false},
                                           SameCase{"k@oz", "k`oz", false},    // 40h and 60h
                                           SameCase{"k[oz", "k{oz", false},    // 5Bh and 7Bh
                                           SameCase{"\xe4", "\xc4", false},    // no fold above 7Fh
                                           SameCase{"\x1b\x1b", "\x1b\x1b", true}));

}  // namespace
