// Every key the window passes on can be written into a recording and read back from it.
#include <gtest/gtest.h>

#include "platform/sdl/scancodes.h"

TEST(Scancodes, EveryKeyPassedOnHasANameThatReadsBack) {
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const auto key = platform::sdl::pc_key(static_cast<SDL_Scancode>(s));
        if (!key) continue;
        const std::string name = platform::key_name(*key);
        ASSERT_FALSE(name.empty()) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
        EXPECT_EQ(platform::key_by_name(name), key) << name;
    }
}
