// The script reader: one pass over the lines, every word checked, nothing run.
#include "platform/script/script.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <limits>
#include <optional>

namespace platform::script {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

// Thrown inside the reader only; read_script turns it into a ScriptError with the line number.
struct Bad {
    std::string message;
};

template <typename T>
T number(std::string_view word, T low, T high) {
    T value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) {
        throw Bad{"bad number " + quoted(word)};
    }
    return value;
}

uint32_t milliseconds(std::string_view word) {
    return number<uint32_t>(word, 0, std::numeric_limits<uint32_t>::max());
}

KeyCode key(std::string_view word) {
    std::optional<KeyCode> k = key_by_name(word);
    if (!k) throw Bad{"unknown key " + quoted(word)};
    return *k;
}

std::vector<TypedKey> typed_keys(std::string_view text) {
    std::vector<TypedKey> keys;
    for (char c : text) {
        std::optional<TypedKey> k = key_for_char(c);
        if (!k) {
            char code[8];
            std::snprintf(code, sizeof code, "%02Xh", static_cast<unsigned char>(c));
            throw Bad{std::string("cannot type the character ") + code};
        }
        keys.push_back(*k);
    }
    return keys;
}

// The words after the command must be exactly `count`; `what` names them for the message.
void expect_words(const std::vector<std::string_view>& words, std::size_t count,
                  const char* what) {
    if (words.size() < count + 1) throw Bad{std::string("missing ") + what};
    if (words.size() > count + 1) throw Bad{"unexpected " + quoted(words[count + 1])};
}

// The text of a `type` line: everything after the command and one blank.
std::string_view type_text(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    i += 4;  // "type"
    if (i >= line.size()) throw Bad{"missing text to type"};
    return line.substr(i + 1);
}

ScriptLine parse_line(std::string_view line, const std::vector<std::string_view>& words) {
    ScriptLine out;
    std::string_view cmd = words[0];
    if (cmd == "press" || cmd == "release" || cmd == "tap") {
        out.command = cmd == "press" ? Command::press
                      : cmd == "release" ? Command::release
                                         : Command::tap;
        expect_words(words, 1, "key name");
        out.key = key(words[1]);
    } else if (cmd == "type") {
        out.command = Command::type;
        std::string_view text = type_text(line);
        if (text.empty()) throw Bad{"missing text to type"};
        out.typed = typed_keys(text);
    } else if (cmd == "repeat") {
        out.command = Command::repeat;
        if (words.size() == 2 && words[1] == "off") {
            out.repeat_on = false;
        } else {
            expect_words(words, 2, "repeat delay and interval (or off)");
            out.delay = milliseconds(words[1]);
            out.interval = milliseconds(words[2]);
            if (out.interval == 0) throw Bad{"the repeat interval must be at least 1 ms"};
        }
    } else if (cmd == "mouse") {
        out.command = Command::mouse;
        expect_words(words, 2, "mouse position");
        out.x = number<int>(words[1], -32768, 32767);
        out.y = number<int>(words[2], -32768, 32767);
    } else if (cmd == "button") {
        out.command = Command::button;
        expect_words(words, 2, "button and state");
        std::string_view b = words[1], state = words[2];
        if (b == "left") {
            out.button = 1;
        } else if (b == "right") {
            out.button = 2;
        } else if (b == "middle") {
            out.button = 4;
        } else {
            throw Bad{"bad button " + quoted(b) + " (left, right or middle)"};
        }
        if (state != "down" && state != "up") {
            throw Bad{"bad button state " + quoted(state) + " (down or up)"};
        }
        out.down = state == "down";
    } else if (cmd == "shot" || cmd == "text" || cmd == "state") {
        out.command = cmd == "shot" ? Command::shot : cmd == "text" ? Command::text : Command::state;
        expect_words(words, 1, "file name");
        // The browser build has no PNG writer: the page saves its canvas itself.
        if (out.command == Command::shot && !VOLTRIM_HAVE_PNG) {
            throw Bad{"this build writes no PNG screenshots"};
        }
        out.file = std::string(words[1]);
    } else {
        throw Bad{"unknown command " + quoted(cmd)};
    }
    return out;
}

}  // namespace

std::variant<Script, ScriptError> read_script(std::string_view text) {
    Script script;
    int number = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::vector<std::string_view> words = split_words(line);
        if (words.empty() || words[0].front() == '#') continue;
        try {
            if (words[0] == "wait") {
                expect_words(words, 1, "number of milliseconds");
                script.end += milliseconds(words[1]);
                continue;
            }
            ScriptLine parsed = parse_line(line, words);
            parsed.number = number;
            parsed.at = script.end;
            script.lines.push_back(std::move(parsed));
        } catch (const Bad& bad) {
            return ScriptError{number, bad.message};
        }
    }
    return script;
}

std::variant<Script, std::string> load_script(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the script " + path;
    std::ostringstream text;
    text << in.rdbuf();
    auto read = read_script(text.str());
    if (auto* error = std::get_if<ScriptError>(&read)) {
        return path + ":" + std::to_string(error->line) + ": " + error->message;
    }
    return std::get<Script>(std::move(read));
}

}  // namespace platform::script
