/*
 * Puts a run's levels into a temporary folder and reads level files back as plain letters. The
 * constructor makes the folder and writes each level through editor_form and write_all; the
 * destructor removes it all again. level_letters goes the other way and needs no folder.
 */
#include "platform/script/run_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "level/level.h"
#include "platform/pc/files.h"
#include "platform/pc/unique_fd.h"

namespace platform::script {

namespace {

// $TMPDIR when it names a folder by an absolute path, else /tmp.
std::string temp_root() {
    const char* dir = std::getenv("TMPDIR");
    return dir && dir[0] == '/' ? dir : "/tmp";
}

// Carries on after short or interrupted writes; a write of zero bytes counts as a failure.
bool write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// 640 letters become five lines of 128 letters and two end bytes, 650 bytes in all.
std::string editor_form(const std::string& letters) {
    std::string out;
    for (std::size_t at = 0; at < letters.size(); at += 4 * COLS) {
        out += letters.substr(at, 4 * COLS);
        out += "\r\n";
    }
    return out;
}

RunFolder::RunFolder(const std::vector<RunFile>& files) {
    std::string pattern = temp_root() + "/voltrim-run.XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make the run's folder in " + temp_root() + ": " +
                                 std::strerror(errno));
    }
    path_ = pattern;
    for (const RunFile& file : files) {
        const std::string path = path_ + "/" + file.name;
        // O_EXCL makes a second file of the same name an error. The name is joined unchecked, so
        // it must have passed run_file_name_problem.
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        bool ok = fd && write_all(fd.get(), editor_form(file.letters));
        // Close comes before ok in the chain, so it runs after a failed write too, and its own
        // failure counts.
        ok = fd && fd.close() && ok;
        if (!ok) {
            // Saved first because the removal can change errno. The destructor does not run when a
            // constructor throws, so the folder is removed here.
            const int error = errno;
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
            throw std::runtime_error("cannot write " + file.name + " into the run's folder " + path_ +
                                     ": " + std::strerror(error));
        }
    }
}

RunFolder::~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::optional<std::string> level_letters(const std::string& path) {
    TextReader in(TextReader::Found{path});
    if (!in.is_open()) return std::nullopt;
    std::string letters;
    for (int cell = 0; cell < ROWS * COLS; ++cell) {
        // Starts at 0 in each round, so a cell the reader cannot fill does not repeat the previous
        // letter.
        char letter = 0;
        in.extract(letter);
        letters += levelletter(letter) ? letter : 'a';
    }
    return letters;
}

}  // namespace platform::script
