// The line input into a buffer of exactly m + 2 bytes, guarded on both sides: it never writes
// outside, for the smallest maximums too. (The fuzzer found that a maximum of 0 wrote its
// terminator one byte past such a buffer.)
#include <cstring>
#include <string>
#include <vector>

#include "support/editor.h"
#include "input/console.h"

namespace {

class LineInput : public vtest::EditorTest {};

TEST_F(LineInput, TheSmallestBuffersHoldTheirLine) {
    struct Case {
        uint8_t max;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {{0, "ab", ""}, {1, "ab", ""}, {2, "ab", "a"}, {3, "ab", "ab"}, {5, "kwozq", "kwoz"}};
    constexpr std::size_t guard = 8;
    constexpr char guard_byte = '#';
    uint64_t t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "maximum " << int{c.max});
        std::vector<char> bytes(c.max + 2u + 2 * guard, guard_byte);
        char* buf = bytes.data() + guard;
        std::memset(buf, 0, c.max + 2u);
        buf[0] = static_cast<char>(c.max);
        type(t += 100, c.typed);
        cgets(buf);

        EXPECT_EQ(buf[0], static_cast<char>(c.max));
        EXPECT_EQ(buf[1], static_cast<char>(std::strlen(c.kept)));
        if (c.max > 0) {
            EXPECT_EQ(std::string(buf + 2), c.kept);
        }
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + guard), std::string(guard, guard_byte));
        EXPECT_EQ(std::string(bytes.end() - guard, bytes.end()), std::string(guard, guard_byte));
        EXPECT_FALSE(kbhit()) << "the whole line, Enter included, was read";
    }
}

}  // namespace
