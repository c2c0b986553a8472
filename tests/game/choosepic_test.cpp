// The sprite frame of a game frame, rule by rule, from the state the previous frame left.
#include <string>

#include "support/game.h"

namespace {

// The player stands at x = 105, y = 100: probes (0, 0) and (7, 1) fall in cell (10, 10),
// probes (0, 9) and (7, 8) in cell (10, 11).
struct PicCase {
    const char* name;
    uint8_t h = 10;
    float dy = 0.0f;
    uint8_t onair = 0;
    uint8_t burn = 0;
    const char* keys = "";  // d down, u up, l left, r right
    uint8_t leftcell = EMPTY, rightcell = EMPTY;
    uint8_t pic = 0;
};

class ChoosepicTest : public vtest::GameTest, public ::testing::WithParamInterface<PicCase> {};

TEST_P(ChoosepicTest, PicksTheFrame) {
    const PicCase& c = GetParam();
    sb.x = 105.0f;
    sb.y = 100.0f;
    sb.h = c.h;
    sb.dy = c.dy;
    sb.onair = c.onair;
    burncount = c.burn;
    const std::string keys = c.keys;
    down = keys.find('d') != std::string::npos;
    up = keys.find('u') != std::string::npos;
    left = keys.find('l') != std::string::npos;
    right = keys.find('r') != std::string::npos;
    block[10][10] = c.leftcell;
    block[10][11] = c.rightcell;
    EXPECT_EQ(c.pic, choosepic());
}

PicCase pc(const char* name, uint8_t pic) {
    PicCase c;
    c.name = name;
    c.pic = pic;
    return c;
}

std::vector<PicCase> cases() {
    std::vector<PicCase> v;
    v.push_back(pc("standing", 0));
    { auto c = pc("after_reset_h0", 0); c.h = 0; v.push_back(c); }
    { auto c = pc("crouched", 1); c.h = 5; v.push_back(c); }
    { auto c = pc("rising_beats_crouch", 3); c.h = 5; c.dy = 0.4f; c.onair = 1; v.push_back(c); }
    { auto c = pc("falling", 2); c.dy = -0.2f; c.onair = 1; v.push_back(c); }
    // Rule 4: down with both arrows, standing and burning, head not in a crawl block.
    { auto c = pc("both_arrows_burning", 7); c.h = 5; c.burn = 40; c.keys = "dlr"; v.push_back(c); }
    { auto c = pc("both_arrows_cool", 1); c.h = 5; c.keys = "dlr"; v.push_back(c); }
    { auto c = pc("both_arrows_in_crawl_left", 1); c.h = 5; c.burn = 40; c.keys = "dlr"; c.leftcell = CRAWL; v.push_back(c); }
    { auto c = pc("both_arrows_in_crawl_right", 1); c.h = 5; c.burn = 40; c.keys = "dlr"; c.rightcell = CRAWL; v.push_back(c); }
    { auto c = pc("both_arrows_airborne", 2); c.burn = 40; c.keys = "dlr"; c.dy = -1.0f; c.onair = 1; v.push_back(c); }
    // Rule 5: down and up, airborne, burning, falling, no slope low in the body.
    { auto c = pc("burning_fall_one_arrow", 8); c.burn = 9; c.keys = "dul"; c.dy = -1.0f; c.onair = 1; v.push_back(c); }
    { auto c = pc("burning_fall_no_arrow", 10); c.burn = 9; c.keys = "du"; c.dy = -1.0f; c.onair = 1; v.push_back(c); }
    { auto c = pc("burning_fall_both_arrows", 10); c.burn = 9; c.keys = "dulr"; c.dy = -1.0f; c.onair = 1; v.push_back(c); }
    { auto c = pc("burning_fall_slope_dr", 2); c.burn = 9; c.keys = "dur"; c.dy = -1.0f; c.onair = 1; c.rightcell = SLOPEDR; v.push_back(c); }
    { auto c = pc("burning_fall_slope_dl", 2); c.burn = 9; c.keys = "dur"; c.dy = -1.0f; c.onair = 1; c.leftcell = SLOPEDL; v.push_back(c); }
    { auto c = pc("burning_fall_crawl_is_no_slope", 8); c.burn = 9; c.keys = "dur"; c.dy = -1.0f; c.onair = 1; c.leftcell = CRAWL; v.push_back(c); }
    { auto c = pc("cool_fall_down_up", 2); c.keys = "dul"; c.dy = -1.0f; c.onair = 1; v.push_back(c); }
    { auto c = pc("burning_rise_down_up", 3); c.burn = 9; c.keys = "dul"; c.dy = 1.0f; c.onair = 1; v.push_back(c); }
    { auto c = pc("burning_airborne_level_flight", 0); c.burn = 9; c.keys = "dul"; c.onair = 1; v.push_back(c); }
    // Rule 6: down with exactly one arrow while standing, burning or not.
    { auto c = pc("crawl_walk_left", 9); c.h = 5; c.keys = "dl"; v.push_back(c); }
    { auto c = pc("crawl_walk_right_burning", 9); c.h = 5; c.burn = 3; c.keys = "dr"; v.push_back(c); }
    { auto c = pc("crawl_walk_with_up", 9); c.h = 5; c.keys = "dur"; v.push_back(c); }
    { auto c = pc("one_arrow_down_airborne", 2); c.keys = "dl"; c.dy = -0.6f; c.onair = 1; v.push_back(c); }
    { auto c = pc("one_arrow_no_down", 0); c.keys = "l"; v.push_back(c); }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Rules, ChoosepicTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
