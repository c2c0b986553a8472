// The script reader: one pass over the lines, every word checked, nothing run.
#include "platform/script/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "level/level.h"
#include "platform/pc/printable_name.h"
#include "platform/pc/unique_fd.h"

namespace platform::script {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The words are views into the line, so the script's text must outlive them. Runs of blanks give
// no empty words, and a blank line gives an empty list, which read_script tests for before it
// looks at the first word.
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

// Thrown inside the reader only; read_script turns it into a ScriptError with the line number
// (the line being read, unless `line` names another).
struct Bad {
    std::string message;
    int line = 0;
};

// The text's lines one by one, numbered from 1, without their line ends.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {
        // A byte order mark, as some editors put at the start of a UTF-8 file.
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    }
    // "a\n\nb" gives "a", an empty line and "b", while "a\n" gives just "a": a final line end does
    // not start another line. One carriage return before the line end is dropped, so CR LF files
    // read the same.
    bool next(std::string_view& line) {
        if (text_.empty()) return false;
        std::size_t nl = text_.find('\n');
        line = text_.substr(0, nl);
        text_ = nl == std::string_view::npos ? std::string_view() : text_.substr(nl + 1);
        ++number_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return true;
    }
    // The number of the line handed out last. run_file takes lines too, so an error among a
    // level's letters names the line it is on.
    int number() const { return number_; }

private:
    std::string_view text_;
    int number_ = 0;
};

// The whole word must be the number: "12x", "+5" and an empty word are refused, and a value too
// large for T fails in from_chars before the range test.
template <typename T>
T number(std::string_view word, T low, T high) {
    T value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) {
        throw Bad{"bad number " + quote(word)};
    }
    return value;
}

// The full 32-bit range, 0 to 4294967295; a minus sign is refused because the type is unsigned.
uint32_t milliseconds(std::string_view word) {
    return number<uint32_t>(word, 0, std::numeric_limits<uint32_t>::max());
}

KeyCode key(std::string_view word) {
    std::optional<KeyCode> k = key_by_name(word);
    if (!k) throw Bad{"unknown key " + quote(word)};
    return *k;
}

// Goes byte by byte and stops at the first one that has no key, so a line is typed in full or
// refused.
std::vector<TypedKey> typed_keys(std::string_view text) {
    std::vector<TypedKey> keys;
    for (char c : text) {
        std::optional<TypedKey> k = key_for_char(c);
        if (!k) {
            char code[8];
            // The byte is shown in hex because it may not be printable. Without the cast, a byte
            // such as C3h could be sign-extended to FFFFFFC3h and overflow the field.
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
    // The list includes the command itself, hence the one added to count.
    if (words.size() < count + 1) throw Bad{std::string("missing ") + what};
    if (words.size() > count + 1) throw Bad{"unexpected " + quote(words[count + 1])};
}

// The text of a `type` line: everything after the command and one blank.
std::string_view type_text(std::string_view line) {
    // Works on the raw line because the split words have lost their spacing. Only one blank after
    // the command is dropped, so a command followed by two blanks and x types a blank and then x.
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    i += 4;  // "type"
    // Catches the bare command. With one blank after it the result is empty, and parse_line
    // refuses that.
    if (i >= line.size()) throw Bad{"missing text to type"};
    return line.substr(i + 1);
}

// A run's level is written as the editor saves one: five lines of four rows.
constexpr std::size_t level_lines = ROWS / 4, level_line_letters = 4 * COLS;

bool same_name_any_case(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A `file NAME` line and the level's lines after it.
RunFile run_file(const std::vector<std::string_view>& words, Lines& lines,
                 const std::vector<RunFile>& before) {
    RunFile file;
    // Taken before the loop below moves the line counter on.
    file.number = lines.number();
    expect_words(words, 1, "file name");
    file.name = std::string(words[1]);
    if (auto problem = run_file_name_problem(file.name)) throw Bad{*problem + ": " + quote(file.name)};
    for (const RunFile& other : before) {
        if (same_name_any_case(other.name, file.name)) {
            throw Bad{"a second level " + quote(file.name) + " (names are found in any case)"};
        }
    }
    const std::string what = "the level " + file.name;
    std::string_view line;
    // The next five lines are taken as they come: a blank line or a comment between them is an
    // error, not skipped.
    for (std::size_t n = 0; n < level_lines; ++n) {
        if (!lines.next(line)) {
            // Names the `file` line, since the text has run out and the last line read is not
            // where the level began.
            throw Bad{what + " ends after " + std::to_string(n) + " of its " +
                          std::to_string(level_lines) + " lines of letters",
                      file.number};
        }
        // Blanks around the letters are let be, as around any line; none among them.
        const std::size_t first = line.find_first_not_of(" \t");
        const std::string_view word =
            first == std::string_view::npos
                ? std::string_view()
                : line.substr(first, line.find_last_not_of(" \t") + 1 - first);
        // Letters are checked before the length, so a command or comment that follows too few
        // lines is reported by its first wrong character rather than by a puzzling count.
        auto bad = std::find_if(word.begin(), word.end(), [](char c) { return !levelletter(c); });
        if (bad != word.end()) {
            throw Bad{what + ": " + quote(std::string_view(&*bad, 1)) + " is not a level letter (a to y)"};
        }
        if (word.size() != level_line_letters) {
            throw Bad{what + ": " + std::to_string(word.size()) + " letters on a line, not " +
                      std::to_string(level_line_letters) + " (five lines of four rows)"};
        }
        file.letters += word;
    }
    return file;
}

// `words` is `line` already split and has at least one word. The `wait` and `file` lines are
// handled in read_script, which also fills in number and at.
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
        // Only the exact two words switch repeats off. With "repeat off 5" the other branch runs
        // and reports "off" as a bad number, and "repeat 300" is reported as missing a word.
        if (words.size() == 2 && words[1] == "off") {
            out.repeat_on = false;
        } else {
            expect_words(words, 2, "repeat delay and interval (or off)");
            out.delay = milliseconds(words[1]);
            out.interval = milliseconds(words[2]);
            // A delay of 0 is accepted; only the interval has a lower bound.
            if (out.interval == 0) throw Bad{"the repeat interval must be at least 1 ms"};
        }
    } else if (cmd == "mouse") {
        out.command = Command::mouse;
        expect_words(words, 2, "mouse position");
        // Positions are limited to the signed 16-bit range, negative ones included.
        out.x = number<int>(words[1], -32768, 32767);
        out.y = number<int>(words[2], -32768, 32767);
    } else if (cmd == "button") {
        out.command = Command::button;
        expect_words(words, 2, "button and state");
        std::string_view b = words[1], state = words[2];
        if (b == "left") {
            // One bit per button: 1, 2 and 4, the values the recorder turns back into these words.
            out.button = 1;
        } else if (b == "right") {
            out.button = 2;
        } else if (b == "middle") {
            out.button = 4;
        } else {
            throw Bad{"bad button " + quote(b) + " (left, right or middle)"};
        }
        // Checked here because the assignment below would take any other word for "up".
        if (state != "down" && state != "up") {
            throw Bad{"bad button state " + quote(state) + " (down or up)"};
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
        throw Bad{"unknown command " + quote(cmd)};
    }
    return out;
}

}  // namespace

std::string printable(std::string_view word) {
    // Enough to recognise the word; a whole line of junk would flood the terminal.
    constexpr std::size_t shown = 48;
    std::string out;
    // The limit counts bytes of the word, not of the result, which can be longer because an
    // escaped byte takes several characters.
    for (std::size_t i = 0; i < word.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        // The backslash is escaped as well, so a literal \x41 in a script cannot be mistaken for
        // an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += escaped_byte(c);
        }
    }
    // A word of exactly 48 bytes is complete and gets no dots; one of 49 does.
    if (word.size() > shown) out += "...";
    return out;
}

// Waits leave no entry in lines, so a script of only waits, dumps and repeat settings gives false,
// as does an empty one. A command added later counts as input unless it is listed here.
bool Script::brings_input() const {
    return std::any_of(lines.begin(), lines.end(), [](const ScriptLine& line) {
        switch (line.command) {
        case Command::shot:
        case Command::text:
        case Command::state:
        case Command::repeat:
            return false;
        default:
            return true;
        }
    });
}

std::string quote(std::string_view word) { return "'" + printable(word) + "'"; }

// script.end doubles as the running time: a wait adds to it and other commands copy it. "wait
// 100", "press a", "wait 50", "release a" puts the press at 100 and the release at 150, and end is
// 150. The first error ends the reading and drops what was read so far.
std::variant<Script, ScriptError> read_script(std::string_view text) {
    Script script;
    Lines lines(text);
    std::string_view line;
    bool commands = false;  // a line other than a `file` one has come
    while (lines.next(line)) {
        std::vector<std::string_view> words = split_words(line);
        // A # starts a comment only as the first character of a line's first word; after a command
        // it is read as one more word.
        if (words.empty() || words[0].front() == '#') continue;
        try {
            if (words[0] == "file") {
                if (commands) throw Bad{"a file comes before the script's first command"};
                script.files.push_back(run_file(words, lines, script.files));
                continue;
            }
            // Set before the wait test, so a `file` line after a wait is refused too. Blank lines
            // and comments do not count.
            commands = true;
            if (words[0] == "wait") {
                expect_words(words, 1, "number of milliseconds");
                script.end += milliseconds(words[1]);
                continue;
            }
            ScriptLine parsed = parse_line(line, words);
            parsed.number = lines.number();
            parsed.at = script.end;
            script.lines.push_back(std::move(parsed));
        } catch (const Bad& bad) {
            // A line of 0 in Bad means the error is on the line just read.
            return ScriptError{bad.line ? bad.line : lines.number(), bad.message};
        }
    }
    return script;
}

// The counterpart of run_file: 640 letters give five lines after the name. The name is written
// unchecked, so the caller tests it with run_file_name_problem first.
std::string run_file_lines(const std::string& name, const std::string& letters) {
    std::string out = "file " + name + "\n";
    for (std::size_t at = 0; at < letters.size(); at += level_line_letters) {
        out += letters.substr(at, level_line_letters);
        out += '\n';
    }
    return out;
}

std::optional<std::string> run_file_name_problem(std::string_view name) {
    // More than four characters are needed, so that something comes before the extension: ".lvx"
    // alone is refused. The comparison is in lower case only.
    const std::string_view extension = name.size() > 4 ? name.substr(name.size() - 4) : "";
    if (extension != ".lvx" && extension != ".lvd") return "a level's name ends in .lvx or .lvd";
    // A blank would split the name into two words on the `file` line. Bytes from 80h up fail
    // whether char is signed (below a blank) or unsigned (above ~).
    if (!plainname(std::string(name).c_str()) ||
        std::any_of(name.begin(), name.end(), [](char c) { return c <= ' ' || c > '~'; })) {
        return "a level's name is a plain name: no folder, no leading dot, printable characters";
    }
    // With the extension, a name is at most 12 characters.
    if (name.size() - 4 > 8) return "a level's name has at most 8 characters before its .lvx or .lvd";
    return std::nullopt;
}

std::variant<Script, std::string> load_script(const std::string& path) {
    const std::string what = "the script " + printable_name(path);
    // Opened without waiting: a named pipe would otherwise hold the start until someone writes.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the checks and the reads concern the
    // same file even if the path is replaced in between.
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        return "cannot read " + what + ": " + std::strerror(errno);
    }
    if (S_ISDIR(st.st_mode)) return what + " is a folder, not a file";
    // Pipes and devices end here, so the reads below do not depend on non-blocking behaviour.
    if (!S_ISREG(st.st_mode)) return what + " is not a regular file";
    const auto too_big = [&] {
        return what + " is larger than " + std::to_string(max_script_bytes >> 20) + " MB";
    };
    // Tested before the buffer is made, so an oversized file costs no memory.
    if (static_cast<uint64_t>(st.st_size) > max_script_bytes) return too_big();
    // Read up to one byte past the limit, in case the file grew since it was looked at.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        // A file of 1000 bytes gets a buffer of 1001: the first full read leaves one byte free and
        // the next read returns 0. A full buffer means the file has grown, so the buffer doubles,
        // up to one byte over the limit; filling that too proves the file too big.
        if (got == text.size()) {
            if (text.size() > max_script_bytes) return too_big();
            text.resize(std::min<std::size_t>(text.size() * 2, max_script_bytes + 1));
        }
        const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "cannot read " + what + ": " + std::strerror(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Cuts the spare byte, and more if the file shrank; otherwise the reader would see zero bytes
    // at the end.
    text.resize(got);
    auto read = read_script(text);
    if (auto* error = std::get_if<ScriptError>(&read)) {
        return printable_name(path) + ":" + std::to_string(error->line) + ": " + error->message;
    }
    // The script holds its own strings, so it does not depend on text, which ends with this
    // function.
    return std::get<Script>(std::move(read));
}

}  // namespace platform::script
