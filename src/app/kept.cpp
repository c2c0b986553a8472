/*
 * Reads and writes two small text files: the window's settings and the password of the level
 * reached. Both writers build the full text first and hand it to write_whole, which puts it in
 * place with a rename. The readers pass over lines starting with '#', so the headings the writers
 * add do not come back as values. A file that cannot be opened gives empty settings or no
 * password, not an error.
 */
#include "app/kept.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/pc/machine.h"

namespace fs = std::filesystem;

namespace app {
namespace {

// `text` as the whole of `file`: written beside it, flushed and renamed over it.
bool write_whole(const fs::path& file, const std::string& text) {
    // The outcome of making the folder is not looked at here: without a folder the stream does not
    // open, and the flush test below catches that.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // In the same folder because a rename does not work across file systems; the process number
    // keeps two running games from writing to one temporary file.
    const fs::path temp = file.parent_path() / ("." + file.filename().string() + ".tmp" +
                                                std::to_string(::getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

std::optional<int> number(const std::string& word) {
    int n = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    // The whole word must be a number that fits an int: "640px" stops at the p and gives nothing.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return n;
}

std::optional<bool> yes_no(const std::string& word) {
    if (word == "yes") return true;
    if (word == "no") return false;
    return std::nullopt;
}

}  // namespace

WindowSettings read_window_settings(const fs::path& file) {
    WindowSettings s;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name, value, extra;
        // A line needs exactly two words, so "width 640 px" is skipped whole.
        if (!(words >> name >> value) || (words >> extra) || name.starts_with("#")) continue;
        if (name == "width") {
            // The last line with a name decides: "width 800" followed by "width x" leaves the
            // width unset.
            s.width = number(value);
        } else if (name == "height") {
            s.height = number(value);
        } else if (name == "fullscreen") {
            s.fullscreen = yes_no(value);
        } else if (name == "integer") {
            s.integer = yes_no(value);
        }
    }
    return s;
}

bool write_window_settings(const fs::path& file, const WindowSettings& s) {
    std::string text =
        "# Voltrim's window as it was when the game last ended. Options on the command line\n"
        "# win for their run; voltrim --no-config neither reads nor writes this file.\n";
    // The size is written only as a pair. A setting without a value gets no line, so the next read
    // finds it unset as well.
    if (s.width && s.height) {
        text += "width " + std::to_string(*s.width) + "\nheight " + std::to_string(*s.height) + "\n";
    }
    if (s.fullscreen) text += std::string("fullscreen ") + (*s.fullscreen ? "yes" : "no") + "\n";
    if (s.integer) text += std::string("integer ") + (*s.integer ? "yes" : "no") + "\n";
    return write_whole(file, text);
}

std::optional<std::string> read_progress(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.starts_with("#")) continue;
        return line;
    }
    return std::nullopt;
}

bool write_progress(const fs::path& file, const std::string& password) {
    const std::string text = "# The password of the furthest level reached: the menu starts with it.\n" + password + "\n";
    // The page keeps it in the browser's storage first, as it keeps a saved level.
    return platform::pc().files.keep(file.string(), text) && write_whole(file, text);
}

}  // namespace app
