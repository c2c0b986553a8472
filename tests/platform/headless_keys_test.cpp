// Key names, the bytes a key sends, the keys that type characters, and the typematic repeat.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/keys.h"

using namespace platform;

namespace {

std::vector<int> bytes_of(std::string_view name, bool make) {
    std::optional<KeyCode> key = key_by_name(name);
    if (!key) return {};
    KeyBytes b = key_bytes(*key, make);
    return std::vector<int>(b.byte, b.byte + b.count);
}

struct KeyCase {
    const char* name;
    std::vector<int> make, brk;
};

TEST(HeadlessKeys, BytesSentForKeyNames) {
    const KeyCase cases[] = {
        {"up", {0xE0, 0x48}, {0xE0, 0xC8}},     // grey arrow: E0 prefix on make and break
        {"kp8", {0x48}, {0xC8}},                // the keypad's arrow: the same code, no prefix
        {"LEFT", {0xE0, 0x4B}, {0xE0, 0xCB}},   // names are case-blind
        {"kp6", {0x4D}, {0xCD}},
        {"esc", {0x01}, {0x81}},
        {"enter", {0x1C}, {0x9C}},
        {"kpenter", {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"space", {0x39}, {0xB9}},
        {"f1", {0x3B}, {0xBB}},
        {"f12", {0x58}, {0xD8}},
        {"lshift", {0x2A}, {0xAA}},
        {"a", {0x1E}, {0x9E}},
        {"Z", {0x2C}, {0xAC}},
        {"1", {0x02}, {0x82}},
        {"=", {0x0D}, {0x8D}},
        {"?", {0x35}, {0xB5}},                  // the key that types it: the / key
        {"/", {0x35}, {0xB5}},
        {"-", {0x0C}, {0x8C}},
        {".", {0x34}, {0xB4}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(bytes_of(c.name, true), c.make) << c.name;
        EXPECT_EQ(bytes_of(c.name, false), c.brk) << c.name;
    }
    for (const char* bad : {"", "shift", "f13", "kp", "ab", "\xe9"}) {
        EXPECT_FALSE(key_by_name(bad)) << bad;
    }
}

TEST(HeadlessKeys, EveryCodeWithANameReadsBack) {
    for (int scan = 1; scan < 0x80; ++scan) {
        for (bool grey : {false, true}) {
            KeyCode key{static_cast<uint8_t>(scan), grey};
            std::string name = key_name(key);
            if (name.empty()) continue;
            EXPECT_EQ(key_by_name(name), key) << name;
        }
    }
    EXPECT_EQ(key_name(KeyCode{0x48, true}), "up");
    EXPECT_EQ(key_name(KeyCode{0x48, false}), "kp8");
    EXPECT_EQ(key_name(KeyCode{0x35, false}), "/");
    EXPECT_EQ(key_name(KeyCode{0x7F, false}), "");
}

TEST(HeadlessKeys, CharactersTypedWithAndWithoutShift) {
    struct {
        char c;
        uint8_t scan;
        bool shift;
    } cases[] = {{'a', 0x1E, false}, {'A', 0x1E, true}, {'/', 0x35, false}, {'?', 0x35, true},
                 {'1', 0x02, false}, {'!', 0x02, true}, {'=', 0x0D, false}, {'+', 0x0D, true},
                 {' ', 0x39, false}, {'"', 0x28, true}, {'~', 0x29, true}};
    for (const auto& c : cases) {
        std::optional<TypedKey> t = key_for_char(c.c);
        ASSERT_TRUE(t) << c.c;
        EXPECT_EQ(t->key, (KeyCode{c.scan, false})) << c.c;
        EXPECT_EQ(t->shift, c.shift) << c.c;
    }
    EXPECT_FALSE(key_for_char('\n'));
    EXPECT_FALSE(key_for_char('\x7F'));
}

// The repeat times a held key gives, until `until`.
std::vector<uint64_t> repeats(Typematic& t, uint64_t until) {
    std::vector<uint64_t> at;
    while (t.next_repeat() && *t.next_repeat() <= until) {
        at.push_back(*t.next_repeat());
        t.take_repeat();
    }
    return at;
}

const KeyCode a{0x1E, false}, b{0x30, false};

TEST(HeadlessKeys, HeldKeyRepeatsAfterTheDelayThenEveryInterval) {
    Typematic t;
    t.pressed(a, 10);
    EXPECT_EQ(repeats(t, 800), (std::vector<uint64_t>{510, 602, 694, 786}));
    t.released(a);
    EXPECT_FALSE(t.next_repeat());
}

TEST(HeadlessKeys, AnotherKeyTakesTheRepeat) {
    Typematic t;
    t.pressed(a, 0);
    t.pressed(b, 300);
    EXPECT_EQ(t.next_repeat(), 800u);
    EXPECT_EQ(t.take_repeat(), b);
    t.released(a);  // letting go of the other key leaves the repeat alone
    EXPECT_EQ(t.next_repeat(), 892u);
    t.released(b);
    EXPECT_FALSE(t.next_repeat());
}

TEST(HeadlessKeys, RepeatSettingsAndOff) {
    Typematic t;
    t.configure(true, 250, 33);
    t.pressed(a, 0);
    t.configure(true, 100, 10);  // a repeat under way keeps its own timing
    EXPECT_EQ(repeats(t, 320), (std::vector<uint64_t>{250, 283, 316}));
    t.configure(false, 100, 10);  // off stops it at once, and later presses do not repeat
    EXPECT_FALSE(t.next_repeat());
    t.pressed(b, 400);
    EXPECT_FALSE(t.next_repeat());
    t.configure(true, 100, 10);
    t.pressed(b, 400);
    EXPECT_EQ(repeats(t, 520), (std::vector<uint64_t>{500, 510, 520}));
}

}  // namespace
