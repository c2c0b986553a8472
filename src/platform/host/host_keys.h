// The keys of the host's keyboard as the keys of a PC keyboard, for the window and the page alike.
// A host names a key by its place: the window by its USB usage (the numbers of SDL's scancodes),
// the page by KeyboardEvent.code. A place is the key of the US layout at that place, whatever the
// host's own layout is. The page also knows the character a key types in the player's layout
// (KeyboardEvent.key): a key that types a character the PC keyboard has is that character's key.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc/keys.h"

namespace platform {

// The scan-code set 1 key at that place, if a PC keyboard has one.
std::optional<KeyCode> pc_key_at_usage(unsigned usb_usage);
std::optional<KeyCode> pc_key_at_code(std::string_view dom_code);

// A key of the page: `key` is KeyboardEvent.key, `code` KeyboardEvent.code. A single printable
// character goes by the key that types it on the US layout; anything else by its place.
std::optional<KeyCode> pc_key_of_event(std::string_view key, std::string_view code);

}  // namespace platform
