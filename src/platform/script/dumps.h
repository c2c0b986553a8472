// The files a script's dump lines write: the screen as a PNG, the text screen as plain text, the
// game's state as JSON. Each returns false when the file cannot be written.
#pragma once
#include <string>

namespace platform {
class Machine;
}

namespace platform::script {

#if VOLTRIM_HAVE_PNG
// 320 x 200 in graphics mode; in text mode 720 x 400 with the cursor in its "on" phase, if shown.
bool write_shot(const Machine& machine, const std::string& path);
#endif
// The 25 text rows with trailing blanks cut, or the one line "graphics" in graphics mode.
std::string screen_text(const Machine& machine);
bool write_text(const Machine& machine, const std::string& path);
// machine.state_json() if the game set it, else what the machine knows: {"mode":N}.
std::string state_json(const Machine& machine);
bool write_state(const Machine& machine, const std::string& path);

}  // namespace platform::script
