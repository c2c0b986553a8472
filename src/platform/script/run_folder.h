// The folder a run plays in: made fresh and private for the run (mode 0700, under $TMPDIR or
// /tmp), holding the levels the run carries in the editor's form, and removed with everything in
// it when the run ends, levels the session saved in the editor too. Nothing of the user's is read
// or written; the shipped data files are still found in the data directories.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/script/script.h"

namespace platform::script {

class RunFolder {
public:
    // Throws std::runtime_error, with a message, when the folder or a file cannot be made.
    explicit RunFolder(const std::vector<RunFile>& files);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A level's 640 letters as the editor saves them: four rows a line, each line ended by CR LF.
std::string editor_form(const std::string& letters);

// The 640 letters of the level file at `path` (already found), as the game's level reader takes
// them: the cells past the end of a short file and every letter that names no block are 'a'
// (empty). Nothing when the file cannot be opened.
std::optional<std::string> level_letters(const std::string& path);

}  // namespace platform::script
