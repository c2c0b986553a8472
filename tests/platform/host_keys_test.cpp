// The host's keys as PC keys: every key passed on can be written into a recording and read back,
// and the page's key events follow the one key rule's table.
#include <gtest/gtest.h>

#include "platform/host/host_keys.h"
#include "support/host_key_cases.h"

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

// The rows as the page's KeyboardEvents: AltGr as Ctrl with Alt, as some systems report it.
TEST(PageKeys, FollowTheKeyRuleTable) {
    for (const vtest::HostKeyCase& c : vtest::host_key_cases) {
        const bool altgr = c.mods & vtest::altgr;
        vtest::expect_played(c, platform::page_key_event(c.code, c.key, c.mods & vtest::shift,
                                                         altgr || (c.mods & vtest::ctrl), altgr,
                                                         false));
    }
}

TEST(PageKeys, ShortcutsAndKeysThePcLacks) {
    using platform::page_key_event;
    using platform::pc_key_for;
    EXPECT_EQ(pc_key_for(page_key_event("KeyQ", "a", false, false, true, false)),
              (platform::PcKeyPress{KeyCode{0x10, false}}))
        << "Alt alone: a shortcut, by place";
    EXPECT_EQ(pc_key_for(page_key_event("KeyQ", "a", false, false, false, true)),
              (platform::PcKeyPress{KeyCode{0x10, false}}))
        << "Cmd: a shortcut, by place";
    EXPECT_FALSE(pc_key_for(page_key_event("MetaLeft", "Meta", false, false, false, true)));
    EXPECT_FALSE(pc_key_for(page_key_event("", "Unidentified", false, false, false, false)));
    EXPECT_FALSE(
        pc_key_for(page_key_event("IntlBackslash", "\xc2\xb2", false, false, false, false)))
        << "a character the PC lacks at a place it lacks";
}

}  // namespace
