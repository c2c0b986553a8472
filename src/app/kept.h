// What a person's game keeps from one run to the next: the window's settings, in a small text file
// of the user's config folder that a person may edit, and the password of the furthest level
// reached, in the player's folder (in the page, the browser's storage). Runs with a script or
// headless keep nothing (user_dirs.h).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The window as it was when the last run ended. Each line of the file is "NAME VALUE"; a line
// starting with '#', an unknown name or a bad value is passed over.
struct WindowSettings {
    std::optional<int> width, height;  // the window's size when not fullscreen
    std::optional<bool> fullscreen, integer;
};

WindowSettings read_window_settings(const std::filesystem::path& file);
// Written whole beside the file and renamed over it: a run killed meanwhile leaves the old one.
bool write_window_settings(const std::filesystem::path& file, const WindowSettings& settings);

// The kept password, if the file holds one (its first line that is not a comment).
std::optional<std::string> read_progress(const std::filesystem::path& file);
// False, and the file as it was, when the machine's files refuse it (FileSystem::keep) or it
// cannot be written.
bool write_progress(const std::filesystem::path& file, const std::string& password);

}  // namespace app
