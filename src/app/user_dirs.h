// The folders of the player's own files, as the XDG base directories name them, and which of them a
// run uses. Only a person playing the installed game keeps anything: a run with a script or
// headless, and the programs of a build tree, read and write where they always did (the current
// folder) and keep nothing, so every recorded run and dump stays as it is; --dir asks for a folder.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "app/command_line.h"

namespace app {

// $XDG_DATA_HOME/voltrim (default ~/.local/share/voltrim) and $XDG_CONFIG_HOME/voltrim (default
// ~/.config/voltrim). A relative value of either variable is ignored, as the XDG rules say. Empty
// when there is no home to put them in.
std::filesystem::path user_data_folder();
std::filesystem::path user_config_folder();

// Whether the run is a person playing (no script, not headless).
bool played_by_a_person(const Options& options);

// The folder the run starts in and keeps the player's files in: --dir, or the user's data folder
// for a person playing the installed game; nothing for the current folder.
std::optional<std::filesystem::path> player_folder(const Options& options, bool in_build_tree);

// Whether the run keeps the player's files (the window's settings, how far the player got): a
// person playing in the player's folder, or in the page, whose folder the browser's storage
// keeps.
bool keeps_players_files(const Options& options, bool has_player_folder);

// Makes `folder` if it is missing and makes it the current folder; what went wrong, if anything.
std::optional<std::string> enter_folder(const std::filesystem::path& folder);

}  // namespace app
