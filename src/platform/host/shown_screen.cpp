/*
 * Keeps a copy of the last picture's source data and compares the machine's screen with it. Only
 * the half belonging to the kept mode is filled and read; the other may be stale, which the mode
 * check in same makes harmless.
 */
#include "platform/host/shown_screen.h"

#include <cstring>

#include "platform/pc/console.h"

namespace platform {

// Padding inside a cell could make equal cells differ under memcmp.
static_assert(sizeof(Rgb6) == 3 && sizeof(TextCell) == 2, "compared as bytes");

ShownScreen::Cursor ShownScreen::drawn_cursor(const Console& console, bool cursor_on) {
    // Console positions start at 1, so 0, 0 cannot be mistaken for a drawn cursor.
    if (!cursor_on || !console.cursor_visible()) return {};
    return {console.cursor_col(), console.cursor_row()};
}

// Built from the kept memory on first need, and valid until keep drops it.
const std::bitset<256>& ShownScreen::used() {
    if (!used_) {
        bool seen[256] = {};
        for (const uint8_t p : memory_) seen[p] = true;
        used_.emplace();
        for (int i = 0; i < 256; ++i) used_->set(static_cast<std::size_t>(i), seen[i]);
    }
    return *used_;
}

bool ShownScreen::same(const Video& video, const Console& console, bool cursor_on) {
    if (!kept_ || video.mode() != mode_) return false;
    if (mode_ != Video::graphics_mode) {
        return std::memcmp(&video.text(0, 0), text_.data(), sizeof text_) == 0 &&
               drawn_cursor(console, cursor_on) == cursor_;
    }
    // Past this test both memories are equal, so the entries used by the kept one are also those
    // the new screen uses.
    if (std::memcmp(video.memory(), memory_.data(), memory_.size()) != 0) return false;
    // An entry that changed matters only where a pixel shows it.
    for (int i = 0; i < 256; ++i) {
        const Rgb6 now = video.dac(static_cast<uint8_t>(i)), was = dac_[static_cast<std::size_t>(i)];
        if ((now.r != was.r || now.g != was.g || now.b != was.b) && used()[static_cast<std::size_t>(i)]) {
            return false;
        }
    }
    return true;
}

void ShownScreen::keep(const Video& video, const Console& console, bool cursor_on) {
    kept_ = true;
    mode_ = video.mode();
    if (mode_ == Video::graphics_mode) {
        std::memcpy(memory_.data(), video.memory(), memory_.size());
        for (int i = 0; i < 256; ++i) dac_[static_cast<std::size_t>(i)] = video.dac(static_cast<uint8_t>(i));
        // The set belonged to the memory just overwritten.
        used_.reset();
    } else {
        std::memcpy(text_.data(), &video.text(0, 0), sizeof text_);
        cursor_ = drawn_cursor(console, cursor_on);
    }
}

}  // namespace platform
