/*
 * Fills the game's globals by hand, takes the JSON text that game_state_json() returns and checks
 * what it says about them. Numeric members are picked out with field(), a plain text search, while
 * the grid and the password are matched as raw substrings because their values are not numbers.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/state_dump.h"
#include "support/frontend.h"
#include "video/graph.h"

namespace {

using vtest::FrontendTest;

// The text of a value in the object, up to the next comma or brace (numbers only).
std::string field(const std::string& json, const std::string& name) {
    // The quotes and the colon belong to the key, so a search for x cannot stop inside "dx".
    const std::string key = "\"" + name + "\":";
    const auto at = json.find(key);
    if (at == std::string::npos) return "<missing>";
    const auto from = at + key.size();
    return json.substr(from, json.find_first_of(",}", from) - from);
}

TEST_F(FrontendTest, StateFloatsReadBackAsTheSameFloat) {
    // 2.0000002f is the float right after 2, so a dump with only six digits would read back as 2
    // and fail.
    const float values[] = {0.1f, -2.2f, 2.0000002f, 189.0f, -0.0f, 1e-7f, 310.4f};
    for (float v : values) {
        sb.x = v;
        sb.dy = -v;
        const std::string json = game_state_json();
        EXPECT_EQ(v, std::strtof(field(json, "x").c_str(), nullptr)) << json;
        EXPECT_EQ(-v, std::strtof(field(json, "dy").c_str(), nullptr));
    }
}

TEST_F(FrontendTest, StateHoldsFlagsModeAndGrid) {
    sb.onair = 1;
    sb.h = 5;
    ext = 2;
    burncount = 100;
    lastmove = 1;
    left = 1;
    levelnumber = 9;
    // A cell is dumped as the letter 'a' plus its type: 24 gives y at the very start of the grid,
    // 4 gives e at its very end.
    block[0][0] = 24;
    block[19][31] = 4;
    std::string json = game_state_json();
    EXPECT_EQ('{', json.front());
    EXPECT_EQ('}', json.back());
    const std::pair<const char*, const char*> ints[] = {
        {"onair", "1"}, {"h", "5"}, {"ext", "2"}, {"burncount", "100"}, {"lastmove", "1"},
        {"esc", "0"}, {"left", "1"}, {"right", "0"}, {"up", "0"}, {"down", "0"},
        {"levelnumber", "9"}, {"mode", "3"}, {"js", "0"}, {"y", "0"}, {"dx", "0"}};
    for (const auto& [name, value] : ints) EXPECT_EQ(value, field(json, name)) << name;
    const std::string first = "\"grid\":[\"y" + std::string(31, 'a') + "\",";
    EXPECT_NE(std::string::npos, json.find(first)) << json;
    EXPECT_NE(std::string::npos, json.find(",\"" + std::string(31, 'a') + "e\"]}"));
    initgraph();
    EXPECT_EQ("19", field(game_state_json(), "mode"));
}

TEST_F(FrontendTest, StatePasswordIsEscaped) {
    std::memcpy(pw, "a\"\\\x1b\xe4\0z", 7);
    EXPECT_NE(std::string::npos, game_state_json().find("\"pw\":\"a\\\"\\\\\\u001b\\u00e4\""));
    std::memcpy(pw, "\x05\x02xy\0\0\0", 7);  // in the middle of the password prompt
    EXPECT_NE(std::string::npos, game_state_json().find("\"pw\":\"\\u0005\\u0002xy\""));
}

}  // namespace
