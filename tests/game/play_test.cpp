// Whole games run in-process: the level the password opens, the password advance, the end
// pictures and the fall-through level.
#include <array>
#include <deque>
#include <cstring>
#include <string>
#include <vector>

#include "support/game.h"
#include "platform/pc/video.h"

namespace {

using vtest::level;

constexpr uint8_t ESC_MAKE = 0x01, ESC_BREAK = 0x81;

class PlayTest : public vtest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        storepasswords();
        std::memset(blpics, 'a', sizeof blpics);  // every block transparent in game style
        // Frame f is filled with colour 30 + f except its last column, so the facing shows.
        for (uint8_t f = 0; f < 11; f++) {
            for (int j = 0; j < 10; j++) {
                for (int i = 0; i < 10; i++) sb.chars[f][j][i] = (i < 9) ? 30 + f : 0;
            }
        }
    }

    // Runs play() and keeps the screen as the end picture shows it.
    void playgame() {
        backend.on_wait = [this, prev = backend.on_wait](uint32_t ms) {
            if (ms == 2000) {
                endmode = machine().video.mode();
                std::memcpy(endpicture.data(), machine().video.memory(), endpicture.size());
            }
            if (prev) prev(ms);
        };
        play();
    }

    // The sprite frame shown with its top-left corner at (x, y), facing right: -1 if none.
    int frameat(int x, int y) const {
        const uint8_t c = endpicture[y * 320 + x];
        if (c < 30 || c > 40) return -1;
        for (int j = 0; j < 10; j++) {
            for (int i = 0; i < 10; i++) {
                if ((endpicture[(y + j) * 320 + x + i] == c) != (i < 9)) return -1;
            }
        }
        return c - 30;
    }
    bool anysprite() const {
        for (uint8_t c : endpicture) {
            if (c >= 30 && c <= 40) return true;
        }
        return false;
    }

    std::array<uint8_t, 64000> endpicture{};
    uint8_t endmode = 0;
};

// The exit right below the start: the player drops into it within a few frames.
const std::string finishing = level({{5, 5, 'e'}, {6, 5, 'f'}, {7, 5, 'b'}});

struct ChoiceCase {
    const char* name;
    const char* typed;      // the current password
    const char* typedfile;  // keys for the external-level prompt, if asked
    uint8_t levelnumber;
    const char* after;  // pw after the level was finished
};

class LevelChoiceTest : public PlayTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LevelChoiceTest, OpensTheLevelAndAdvancesThePassword) {
    const ChoiceCase& c = GetParam();
    // Each file tells itself apart by a decoration block in row 0 at its number's column.
    for (int k = 1; k <= 9; k++) {
        std::string text = finishing;
        text[k] = 'k';
        vtest::write_file("level" + std::to_string(k) + ".lvd", text);
    }
    std::string external = finishing;
    external[20] = 'k';
    vtest::write_file("far.lvx", external);
    std::strcpy(pw, c.typed);
    for (const char* p = c.typedfile; *p; p++) {
        machine().keyboard.push_key(static_cast<uint16_t>(*p == '\r' ? 0x1C0D : *p));
    }

    playgame();

    EXPECT_EQ(c.levelnumber, levelnumber);
    const int marker = (c.levelnumber == 9) ? 20 : c.levelnumber + 1;
    EXPECT_EQ(DECOR, block[0][marker]);
    EXPECT_EQ(1, ext);
    EXPECT_STREQ(c.after, pw);
    EXPECT_FALSE(anysprite()) << "a finished level shows no player";
    EXPECT_EQ(platform::Video::text_mode, machine().video.mode());
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, LevelChoiceTest,
    ::testing::Values(ChoiceCase{"first", "kwoz", "", 0, "mipa"},
                      ChoiceCase{"third_in_capitals", "TOLV", "", 2, "resk"},
                      ChoiceCase{"ninth_opens_the_tenth", "vilo", "", 8, "hebz"},
                      ChoiceCase{"unknown", "abcd", "", 0, "mipa"},
                      ChoiceCase{"empty", "", "", 0, "mipa"},
                      ChoiceCase{"external_keeps_password", "hebz", "far\r", 9, "hebz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, ExternalPromptTakesEightCharactersAndTheExtension) {
    vtest::write_file("abcdefgh.lvx", finishing);
    std::strcpy(pw, "HEBZ");
    for (const char* p = "abcdefghij"; *p; p++) machine().keyboard.push_key(static_cast<uint16_t>(*p));
    machine().keyboard.push_key(0x1C0D);
    backend.on_wait = [&](uint32_t) {
        if (backend.waits == 1) {
            // The prompt was answered in text mode, before the game's graphics mode.
            EXPECT_EQ(platform::Video::graphics_mode, machine().video.mode());
        }
    };
    play();
    EXPECT_EQ(0, std::memcmp(extrnfilename, "abcdefgh.lvx", 13));
    EXPECT_EQ(1, ext);
    EXPECT_STREQ("HEBZ", pw);
}

struct EndCase {
    const char* name;
    std::string level;
    bool sendesc;  // Esc pressed on the 30th frame and held
    uint8_t ext;
    int frame;  // the end picture's sprite frame, -1 for none
};

class EndPictureTest : public PlayTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndPictureTest, ShowsTheFrameAtThePlayersPlaceForTwoSeconds) {
    const EndCase& c = GetParam();
    vtest::write_file("level1.lvd", c.level);
    backend.on_wait = [&](uint32_t ms) {
        if (ms == 30 && backend.waits == 30 && c.sendesc) send({ESC_MAKE});
    };
    playgame();
    EXPECT_EQ(c.ext, ext);
    EXPECT_EQ(platform::Video::graphics_mode, endmode);
    EXPECT_EQ(c.frame, frameat(static_cast<int>(sb.x), static_cast<int>(sb.y)));
    EXPECT_STREQ("kwoz", pw);
    EXPECT_EQ(platform::Video::text_mode, machine().video.mode());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, EndPictureTest,
    ::testing::Values(EndCase{"esc", level({{5, 5, 'e'}, {6, 5, 'b'}}), true, 0, 5},
                      EndCase{"trap", level({{5, 5, 'e'}, {6, 5, 'h'}, {7, 5, 'b'}}), false, 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The Esc still held when the loop ends is passed on to the system as a key; keys of the end
// picture reach it as they come.
TEST_F(PlayTest, KeysAtTheEndReachTheSystemBuffer) {
    vtest::write_file("level1.lvd", level({{5, 5, 'e'}, {6, 5, 'b'}}));
    backend.on_wait = [&](uint32_t ms) {
        if (ms == 30 && backend.waits == 3) send({ESC_MAKE});
        if (ms == 2000) {
            send({ESC_BREAK});
            send({0x1E});  // a
            send({0x9E});
        }
    };
    play();
    const auto& keys = machine().keyboard.buffer();
    EXPECT_EQ((std::deque<uint16_t>{0x011B, 0x1E61}), keys);
}

TEST_F(PlayTest, EscAndTheExitInOneFrameStillFinishTheLevel) {
    vtest::write_file("level1.lvd", finishing);
    backend.on_wait = [&](uint32_t ms) {
        if (ms == 30 && ext == 1) send({ESC_MAKE});
    };
    play();
    EXPECT_EQ(1, esc);
    EXPECT_EQ(1, ext);
    EXPECT_STREQ("mipa", pw);
}

// The player drops from row 17 out of an empty level into the fall-through level.
struct FallCase {
    const char* name;
    std::string leveld;
    float x;  // where the player enters
};

class FallThroughTest : public PlayTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallThroughTest, EntersAtTheTopEdgeFallingTwoPixelsAFrame) {
    const FallCase& c = GetParam();
    vtest::write_file("level3.lvd", level({{17, 12, 'e'}}));
    vtest::write_file("leveld.lvd", c.leveld);
    std::strcpy(pw, "tolv");
    bool seen = false;
    backend.on_wait = [&](uint32_t ms) {
        if (ms != 30) return;
        if (backend.waits == 1) {
            lastmove = 1;  // the fall-through level is entered facing left all the same
            burncount = 50;
        }
        if (!seen && block[0][31] == DECOR) {
            seen = true;
            // One frame after the change: moved by 2, gravity on top.
            EXPECT_EQ(2.0f, sb.y);
            EXPECT_EQ(static_cast<float>(-2.0f - 0.2), sb.dy);
            EXPECT_EQ(c.x, sb.x);
            EXPECT_EQ(0, lastmove);
            EXPECT_EQ(0, burncount);
            EXPECT_EQ(platform::Video::graphics_mode, machine().video.mode());
            send({ESC_MAKE});
        }
    };
    play();
    EXPECT_TRUE(seen);
    EXPECT_EQ(2, levelnumber) << "the fall keeps the level's number";
}

INSTANTIATE_TEST_SUITE_P(Levels, FallThroughTest,
                         ::testing::Values(FallCase{"no_marker", level({{0, 31, 'k'}}), 120.0f},
                                           FallCase{"marker_sets_column",
                                                    level({{0, 31, 'k'}, {9, 3, 'e'}}), 30.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, WithoutLevelFilesThePlayerFallsThroughEmptyScreensUntilEsc) {
    std::vector<float> tops;  // y at each new entry at the top
    float lasty = 0.0f;
    backend.on_wait = [&](uint32_t ms) {
        if (ms != 30) return;
        if (backend.waits == 1) {
            EXPECT_EQ(0.0f, sb.x);
            EXPECT_EQ(0.0f, sb.y);
        }
        if (sb.y < lasty) tops.push_back(sb.y);
        lasty = sb.y;
        if (tops.size() == 3) send({ESC_MAKE});
    };
    playgame();
    EXPECT_EQ((std::vector<float>{2.0f, 2.0f, 2.0f}), tops);
    for (const auto& row : block) {
        for (uint8_t cell : row) ASSERT_EQ(EMPTY, cell);
    }
    EXPECT_EQ(5, frameat(static_cast<int>(sb.x), static_cast<int>(sb.y)));
}

}  // namespace
