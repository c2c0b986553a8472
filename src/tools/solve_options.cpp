// The options of `voltrim-level solve`, read here so that the tests read them as the command does.
#include <cstdlib>

#include "tools/tools.h"

namespace tools {

namespace {
// The end test turns down trailing characters such as 12x, and empty text is tested apart because
// strtol leaves end at the terminator there too. A number too large for long comes back as
// LONG_MAX or LONG_MIN, outside every range passed here. On failure out is untouched.
bool number(const std::string& text, long& out, long lo, long hi) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

// A value that is missing or out of range makes its branch fail, and the word runs on to the last
// else: for FILE --scale 17 the answer is bad = 1, the index of --scale, not of 17.
SolveArgs parse_solve_args(const std::vector<std::string>& args) {
    SolveCommand c;
    for (std::size_t i = 1; i < args.size(); ++i) {
        long n;
        const std::string& word = args[i];
        bool has_value = i + 1 < args.size();
        const std::string value = has_value ? args[i + 1] : "";
        if (word == "--max-frames" && has_value && number(value, n, 1, 60000)) {
            c.options.max_frames = static_cast<uint32_t>(n);
        } else if (word == "--out" && has_value) {
            c.out = value;
        } else if (word == "--explain" && has_value) {
            c.explain = value;
        } else if (word == "--scale" && has_value && number(value, n, 1, 16)) {
            c.scale = static_cast<int>(n);
        } else if (word == "--max-memory" && has_value && number(value, n, 1, 1000000)) {
            // Widened before the shift: the largest value accepted, 1000000 MB, needs 40 bits as
            // bytes.
            c.options.max_memory = static_cast<uint64_t>(n) << 20;
        } else if (word == "--max-states" && has_value && number(value, n, 1, 1000000000)) {
            c.options.max_states = static_cast<uint64_t>(n);
        } else if (word == "--max-time" && has_value && number(value, n, 1, 1000000)) {
            c.options.max_seconds = static_cast<double>(n);
        } else if (word == "--jobs" && has_value && number(value, n, 1, 256)) {
            c.options.jobs = static_cast<int>(n);
        } else if (word == "--polish" && has_value && number(value, n, 0, 1000000000)) {
            c.options.polish_states = static_cast<uint64_t>(n);
        } else if (word == "--enter-at" && has_value && number(value, n, 0, 310)) {
            c.options.enter_falling_at = static_cast<float>(n);
        } else if (word == "--run") {
            c.run = true;
            // No value follows a flag, so the step over one at the bottom of the loop is passed
            // by.
            continue;
        } else if (word == "--exhaustive") {
            c.options.exhaustive = true;
            continue;
        } else if (word == "--via-fall") {
            c.options.require_fall = true;
            continue;
        } else if (word == "--no-fall") {
            c.options.follow_fall = false;
            continue;
        } else {
            return {std::nullopt, i};
        }
        ++i;  // the option's value
    }
    return {std::move(c), 0};
}

}  // namespace tools
