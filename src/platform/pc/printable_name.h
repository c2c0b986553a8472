// A file's name as a message shows it: control characters (and DEL) as \xHH and a backslash as
// \\, every other byte as it is, so that a name cannot drive the terminal it is printed on (an
// escape sequence in a level's name clearing the screen or setting the title) while names in any
// language read as they are.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::string printable_name(std::string_view name);
// The escape of one byte that printable_name and the script's messages both write: \\ or \xHH.
std::string escaped_byte(unsigned char c);

}  // namespace platform
