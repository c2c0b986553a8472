// The host's keys as PC keys: every key passed on can be written into a recording and read back,
// and the page's keys go by the character they type, or by their place.
#include <gtest/gtest.h>

#include "platform/host/host_keys.h"

namespace {

using platform::KeyCode;

TEST(HostKeys, EveryKeyPassedOnHasANameThatReadsBack) {
    int keys = 0;
    for (unsigned usage = 0; usage < 256; ++usage) {
        const auto key = platform::pc_key_at_usage(usage);
        if (!key) continue;
        ++keys;
        const std::string name = platform::key_name(*key);
        ASSERT_FALSE(name.empty()) << "usage " << usage;
        EXPECT_EQ(platform::key_by_name(name), key) << name;
    }
    EXPECT_EQ(keys, 100);
}

struct EventCase {
    const char* what;
    const char* key;
    const char* code;
    std::optional<KeyCode> pc;
};

class PageKeys : public ::testing::TestWithParam<EventCase> {};

TEST_P(PageKeys, GoByTheCharacterTypedOrByThePlace) {
    const EventCase& c = GetParam();
    EXPECT_EQ(platform::pc_key_of_event(c.key, c.code), c.pc) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageKeys,
    ::testing::Values(
        EventCase{"a letter on the US layout", "z", "KeyZ", KeyCode{0x2C, false}},
        EventCase{"a letter where the layout moved it", "z", "KeyY", KeyCode{0x2C, false}},
        EventCase{"a capital", "Q", "KeyA", KeyCode{0x10, false}},
        EventCase{"a shifted sign: the key that types it", "?", "Minus", KeyCode{0x35, false}},
        EventCase{"a character the PC lacks goes by place", "\xc3\xa9", "Digit2",
                  KeyCode{0x03, false}},
        EventCase{"the keypad's digit stays the keypad's", "7", "Numpad7", KeyCode{0x47, false}},
        EventCase{"a grey key", "ArrowUp", "ArrowUp", KeyCode{0x48, true}},
        EventCase{"a named key", "Enter", "NumpadEnter", KeyCode{0x1C, true}},
        EventCase{"space", " ", "Space", KeyCode{0x39, false}},
        EventCase{"a key the PC has not", "Meta", "MetaLeft", std::nullopt},
        EventCase{"no place at all", "Unidentified", "", std::nullopt}));

}  // namespace
