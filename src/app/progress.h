// The password of the furthest level reached, kept in the player's folder for a person's game: the
// menu's current password at the next start, written again whenever a finished level opens one
// further on. Any password typed at the menu works as before, and leaves what is kept alone.
#pragma once
#include <filesystem>

namespace app {

class Progress {
public:
    // Reads what `file` keeps; fills the password table to know the levels by.
    explicit Progress(std::filesystem::path file);
    // Makes the furthest password the current one (not with --first-level).
    void start_there() const;
    // A finished level has made the current password the next level's.
    void reached();

private:
    std::filesystem::path file_;
    int furthest_ = 0;  // the entry of the password table
};

}  // namespace app
