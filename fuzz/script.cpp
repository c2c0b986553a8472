// The headless script reader on any text: it either names one line that is wrong, with a
// message, or gives lines that are in file order, scheduled in time order and complete.
#include <algorithm>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "level/level.h"
#include "platform/script/script.h"

using platform::script::Command;

// Takes one of two paths on the reader's result: an error is checked and ends the input, while a
// script has its levels walked first and its lines after. Both paths return 0, so a broken rule
// shows only through fuzz::check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Counts the lines an error may name; a last line without a newline counts too. "a\nb" has 2,
    // "a\n" has 1 and empty text 0, so the reader must accept empty text: no line number fits
    // between 1 and 0.
    int lines_in_text = 0;
    for (std::size_t i = 0; i < size; i++) lines_in_text += text[i] == '\n';
    if (size > 0 && text.back() != '\n') lines_in_text++;

    const auto result = platform::script::read_script(text);
    if (const auto* error = std::get_if<platform::script::ScriptError>(&result)) {
        fuzz::check(error->line >= 1 && error->line <= lines_in_text, "an error on a line the text does not have");
        fuzz::check(!error->message.empty(), "an error without a message");
        return 0;
    }
    const auto& script = std::get<platform::script::Script>(result);
    // Carried from the levels into the lines below without going back to 0, so commands must stand
    // after the last level: if that level has number 7, a line numbered 7 fails.
    int number = 0;
    for (const auto& file : script.files) {
        fuzz::check(file.number > number, "levels out of file order");
        fuzz::check(!platform::script::run_file_name_problem(file.name), "a level by a name a run cannot carry");
        fuzz::check(file.letters.size() == 640 && std::all_of(file.letters.begin(), file.letters.end(), levelletter),
                    "a level that is not 640 level letters");
        number = file.number;
    }
    uint64_t at = 0;
    for (const auto& line : script.lines) {
        fuzz::check(line.number > number && line.number <= lines_in_text, "lines out of file order");
        // Equal times pass, so several lines may share one moment.
        fuzz::check(line.at >= at && line.at <= script.end, "lines out of time order");
        number = line.number;
        at = line.at;
        switch (line.command) {
        case Command::type: fuzz::check(!line.typed.empty(), "a type line with nothing to type"); break;
        case Command::repeat: fuzz::check(!line.repeat_on || line.interval > 0, "a repeat every 0 ms"); break;
        case Command::button: fuzz::check(line.button == 1 || line.button == 2 || line.button == 4, "no such button"); break;
        case Command::shot:
        case Command::text:
        case Command::state: fuzz::check(!line.file.empty(), "a dump without a file name"); break;
        default: break;
        }
    }
    return 0;
}
