/*
 * Turns names into paths and moves text between files and the game. A reader asks the machine's
 * FileSystem for a path once, then hands out bytes until the data ends. A writer settles its
 * target when constructed, fills a temporary file in the same directory and replaces the target
 * only in commit. Once a write has failed, later puts do nothing and commit returns false.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/machine.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr int end_of_file_mark = 26;

bool same_name_any_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The entries of `path`'s directory whose name matches its last component in any case, in
// name order so the choice among several is the same on every run.
std::vector<fs::path> case_blind_matches(const fs::path& path) {
    std::vector<fs::path> found;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string wanted = path.filename().string();
    std::error_code ec;
    // The error_code forms do not throw: a missing or unreadable directory gives an empty list,
    // and an error midway ends the loop with the matches found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (same_name_any_case(name, wanted)) {
            // Keeps the form the caller used: a bare BLOCKS.DAT matches as blocks.dat, not
            // ./blocks.dat.
            found.push_back(path.has_parent_path() ? path.parent_path() / name : fs::path(name));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The regular file `path` names, exactly or in another case.
std::optional<std::string> find_in(const fs::path& path) {
    if (is_regular(path)) {
        return path.string();
    }
    for (const fs::path& p : case_blind_matches(path)) {
        if (is_regular(p)) {
            return p.string();
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FileSystem::find_for_reading(const std::string& name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    if (auto found = find_in(name)) {
        return found;
    }
    // Only relative names go on to the data directories: joined with fs::path's slash, an absolute
    // name would replace the directory and give the same path again.
    if (fs::path(name).is_relative()) {
        for (const std::string& dir : data_dirs_) {
            if (auto found = find_in(fs::path(dir) / name)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

TextReader::TextReader(const char* name) {
    if (const auto path = pc().files.find_for_reading(name)) {
        file_ = std::fopen(path->c_str(), "rb");
    }
}

TextReader::~TextReader() {
    if (file_) {
        std::fclose(file_);
    }
}

bool TextReader::get(char& c) {
    if (!file_ || ended_) {
        return false;
    }
    for (;;) {
        const int ch = std::fgetc(file_);
        if (ch == EOF || ch == end_of_file_mark) {
            // Remembered because the file may go on after a byte 26: without the flag the next
            // call would hand out the bytes behind it.
            ended_ = true;
            return false;
        }
        if (ch != '\r') {
            c = static_cast<char>(ch);
            return true;
        }
    }
}

bool TextReader::extract(char& c) {
    char ch;
    while (get(ch)) {
        if (!((ch >= 9 && ch <= 13) || ch == ' ')) {
            c = ch;
            return true;
        }
    }
    return false;
}

namespace {

// A new file beside `target` that no one else uses, created as an ordinary new file would be.
std::FILE* create_temp(const fs::path& target, std::string& temp_name) {
    static std::atomic<unsigned> counter{0};
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target.filename().string();
        name.insert(0, 1, '.');
        name += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        const fs::path path = target.has_parent_path() ? dir / name : fs::path(name);
        // O_EXCL makes the creation fail when the name is taken. The counter has already moved on,
        // so the next of the 100 attempts tries another name; any other error gives up at once.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return nullptr;
        }
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0) {
            ::fchmod(fd, st.st_mode & 07777);  // a replaced file keeps its permissions
        }
        std::FILE* f = ::fdopen(fd, "wb");
        if (!f) {
            ::close(fd);
            ::unlink(path.c_str());
            return nullptr;
        }
        temp_name = path.string();
        return f;
    }
    return nullptr;
}

}  // namespace

TextWriter::TextWriter(const char* name) {
    fs::path target = name;
    if (target.empty() || target.filename().empty()) {
        return;
    }
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is missing still counts as
    // existing and keeps its exact name.
    if (!fs::exists(fs::symlink_status(target, ec))) {
        // Written over a file that already exists in another case, as DOS would.
        for (const fs::path& p : case_blind_matches(target)) {
            if (is_regular(p)) {
                target = p;
                break;
            }
        }
    }
    if (fs::is_directory(target, ec)) {
        return;
    }
    target_ = target.string();
    file_ = create_temp(target, temp_);
}

TextWriter::~TextWriter() {
    if (file_) {
        std::fclose(file_);
        std::remove(temp_.c_str());
    }
}

void TextWriter::put(char c) {
    if (!file_ || failed_) {
        return;
    }
    // Held by reference, so each byte lowers the budget in the FileSystem itself. A line feed
    // costs two: with 1 left, the CR is written and the LF fails the writer.
    auto& budget = pc().files.write_budget();
    auto byte = [&](char b) {
        if (budget) {
            if (*budget == 0) {
                failed_ = true;
                return;
            }
            --*budget;
        }
        if (std::fputc(static_cast<unsigned char>(b), file_) == EOF) {
            failed_ = true;
        }
    };
    if (c == '\n') {
        byte('\r');
        if (failed_) {
            return;
        }
    }
    byte(c);
}

bool TextWriter::commit() {
    if (!file_) {
        return false;
    }
    // The data goes from the buffer to the system and then to the disk before the rename;
    // otherwise a crash could leave the target's name on incomplete data.
    bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_) && ::fsync(fileno(file_)) == 0;
    // fclose stands first so that the stream is closed even when ok is already false. With file_
    // then null, the destructor does not close it again and a second commit returns false.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok) {
        ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
    }
    if (ok) {
        pc().files.saved(target_);
    } else {
        std::remove(temp_.c_str());
    }
    return ok;
}

}  // namespace platform
