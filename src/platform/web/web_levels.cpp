// What the page asks the program about a level it is handed (an imported file, a share link), so
// that it takes names and bytes by the game's own rules and restates none of them: the name the
// editor would save the level under, and the level the loaders would read, in the editor's form.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "level/level.h"
#include "platform/pc/files.h"
#include "platform/pc/keys.h"

namespace {

bool same_any_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

// The saved level a file called `name` ("castle.lvx", "Castle.LVX") is: NAME.lvx for a name the
// editor's save prompt takes (at most eight characters, each one a key types, a plain name in the
// folder), or the level already in the current folder under that name in another case, which a
// save would write over; "" for any other name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* voltrim_web_level_file(const char* name) {
    static std::string answer;
    const std::string_view file = name;
    constexpr std::string_view extension = ".lvx";
    answer.clear();
    if (file.size() <= extension.size() || file.size() > NAMELEN + extension.size() ||
        !same_any_case(file.substr(file.size() - extension.size()), extension)) {
        return "";
    }
    const std::string stem(file.substr(0, file.size() - extension.size()));
    if (!plainname(stem.c_str())) return "";
    for (char c : stem) {
        if (!platform::key_for_char(c)) return "";
    }
    answer = stem + std::string(extension);
    if (const auto found = platform::FileSystem{}.find_in_folder(answer)) answer = *found;
    return answer.c_str();
}

// The level `size` bytes hold, as the loaders read them, in the form the editor saves (five lines
// of 128 letters, CR LF after each), or "" when they hold no whole level.
extern "C" EMSCRIPTEN_KEEPALIVE const char* voltrim_web_level_text(const char* bytes, std::size_t size) {
    static std::string answer;
    answer.clear();
    platform::TextReader in(platform::TextReader::Bytes{std::string_view(bytes, size)});
    uint8_t grid[ROWS][COLS];
    if (wholelevel(in, grid)) {
        for (char c : leveltext(grid)) platform::append_text_mode(answer, c);
    }
    return answer.c_str();
}

// The most bytes of a file the loaders read: a longer file is no level file of the game's.
extern "C" EMSCRIPTEN_KEEPALIVE std::size_t voltrim_web_level_limit() { return platform::TextReader::read_limit; }
