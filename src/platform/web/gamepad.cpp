/*
 * Samples the browser's pads once per call and passes the buttons and first two axes of each
 * connected standard-mapping pad to PadKeys, under the pad's index.
 */
#include "platform/web/gamepad.h"

#include <emscripten/html5.h>

#include <string_view>
#include <utility>

namespace platform::web {

namespace {

// The buttons of the Gamepad API's standard mapping that stand for a key.
constexpr std::pair<int, PadKeys::Control> pad_buttons[] = {
    {12, PadKeys::dpad_up},  {13, PadKeys::dpad_down},     {14, PadKeys::dpad_left},
    {15, PadKeys::dpad_right}, {0, PadKeys::button_a},     {1, PadKeys::button_b},
    {9, PadKeys::button_start}, {8, PadKeys::button_back}, {4, PadKeys::shoulder_left},
    {5, PadKeys::shoulder_right}, {3, PadKeys::button_y},  {2, PadKeys::button_x},
};

}  // namespace

void Gamepads::take(HostInput& input, uint64_t now_ms) {
    // Cleared first, so that a failed sample also counts as no pad seen.
    seen_ = false;
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad{};
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS ||
            !pad.connected || std::string_view(pad.mapping) != "standard") {
            // An index without a usable pad lets go of its keys, so none stays down after a pad is
            // unplugged.
            keys_.forget(i, input);
            continue;
        }
        seen_ = true;
        // Buttons beyond the number this pad reports are skipped.
        for (const auto& [button, control] : pad_buttons) {
            if (button < pad.numButtons) keys_.set(i, control, pad.digitalButton[button], input, now_ms);
        }
        // Axis 0 is the horizontal one. Values from -1 to 1 become whole numbers: 0.5 gives 16383.
        for (int axis = 0; axis < 2 && axis < pad.numAxes; ++axis) {
            keys_.stick(i, axis == 0, static_cast<int>(pad.axis[axis] * 32767), input, now_ms);
        }
    }
}

}  // namespace platform::web
