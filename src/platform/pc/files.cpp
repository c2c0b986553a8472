#include "platform/pc/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/pc/machine.h"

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
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (same_name_any_case(name, wanted)) {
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

TextReader::TextReader(Bytes bytes) {
    // A stream over no bytes at all cannot be made: nothing to read is a file that ends at once.
    if (!bytes.data.empty()) {
        file_ = ::fmemopen(const_cast<char*>(bytes.data.data()), bytes.data.size(), "rb");
    }
}

TextReader::~TextReader() {
    if (file_) {
        std::fclose(file_);
    }
}

bool TextReader::get(char& c) {
    if (!file_) {
        return false;
    }
    while (left_ > 0) {
        --left_;
        const int ch = std::fgetc(file_);
        if (ch == EOF || ch == end_of_file_mark) {
            left_ = 0;
            return false;
        }
        if (ch != '\r') {
            c = static_cast<char>(ch);
            return true;
        }
    }
    return false;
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

// The folder a file is in, as a path to open.
fs::path folder_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Writes all of `bytes` at the file's current offset; the test budget of a full disk cuts the
// write short.
bool write_all(int fd, const std::string& bytes) {
    std::size_t n = bytes.size();
    auto& budget = pc().files.write_budget();
    if (budget && *budget < n) {
        n = *budget;
    }
    for (std::size_t done = 0; done < n;) {
        const ssize_t w = ::write(fd, bytes.data() + done, n - done);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    if (budget) {
        *budget -= n;
    }
    return n == bytes.size();
}

bool writable(const std::string& file, const struct stat& st) {
    // As DOS's read-only attribute: a file without any write bit is not written, not even by
    // root, whom access() lets write anything.
    return (st.st_mode & 0222) != 0 && ::access(file.c_str(), W_OK) == 0;
}

// Overwritten from its start and cut to length: every name of the file sees the new level, and a
// level written over one of the same size needs no room on the disk that it does not have. A
// level is no program: set-ID bits are dropped where the saver may change the mode.
bool write_in_place(const std::string& file, const std::string& bytes, const struct stat& old) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (old.st_mode & (S_ISUID | S_ISGID)) {
        (void)::fchmod(fd, old.st_mode & 0777);
    }
    bool ok = write_all(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// A new file's temporary name beside its target: ".NAME.tmpPID-N", hidden and not ending in the
// target's extension, so no listing of levels shows it. The process number lets a later save tell
// the leftovers of a killed one from the file of a save under way.
std::string temp_prefix(const fs::path& target) { return "." + target.filename().string() + ".tmp"; }

std::string temp_name(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return temp_prefix(target) + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// The process that made `name`, if it is a temporary file of `target`.
std::optional<pid_t> temp_owner(const std::string& name, const fs::path& target) {
    const std::string prefix = temp_prefix(target);
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    auto number = [](const std::string& t) {
        return !t.empty() && t.size() < 10 &&
               std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    if (dash == std::string::npos || !number(rest.substr(0, dash)) || !number(rest.substr(dash + 1))) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// The temporary files of `target` left by saves that were killed before they could finish.
void remove_stale_temps(const fs::path& folder, const fs::path& target) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto pid = temp_owner(it->path().filename().string(), target);
        if (pid && *pid > 0 && ::kill(*pid, 0) != 0 && errno == ESRCH) {
            ::unlink(it->path().c_str());
        }
    }
}

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A new file named `temp` beside `target`, that no one else uses; -1 if none can be made.
int create_named(const fs::path& folder, const fs::path& target, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = (folder / temp_name(target)).string();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

enum class Replaced { yes, failed, refused };

// The new file, complete, renamed over `target`. `refused`: no file could be made beside it, or
// the folder does not let it replace the target; nothing was written.
Replaced replace(const fs::path& target, const std::string& bytes, const struct stat* old) {
    const fs::path folder = folder_of(target);
    remove_stale_temps(folder, target);

    // Unnamed until it is complete, so a killed save leaves nothing behind; a file system without
    // unnamed files gets a named one, which the next save removes if it is left.
    std::string temp;
    Fd fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    const bool unnamed = fd.get() >= 0;
    if (!unnamed) {
        fd.reset(create_named(folder, target, temp));
        if (fd.get() < 0) {
            return Replaced::refused;
        }
    }
    if (old) {
        // The owner first: a change of owner clears the set-ID bits, which are not kept anyway.
        if (::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
            (void)::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid);
        }
        (void)::fchmod(fd.get(), old->st_mode & 0777);
    }
    bool ok = write_all(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (ok && unnamed) {
        temp = (folder / temp_name(target)).string();
        const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
        ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!ok) {
            temp.clear();
        }
    }
    ok = fd.close() && ok;
    if (!ok) {
        if (!temp.empty()) {
            ::unlink(temp.c_str());
        }
        return Replaced::failed;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const bool denied = errno == EACCES || errno == EPERM;
        ::unlink(temp.c_str());
        return denied ? Replaced::refused : Replaced::failed;
    }
    return Replaced::yes;
}

}  // namespace

TextWriter::TextWriter(const char* name) {
    fs::path target = name;
    if (target.empty() || target.filename().empty()) {
        return;
    }
    std::error_code ec;
    auto status = fs::symlink_status(target, ec);
    if (!fs::exists(status)) {
        // Written over a file that already exists in another case, as DOS would.
        for (const fs::path& p : case_blind_matches(target)) {
            if (is_regular(p)) {
                target = p;
                status = fs::symlink_status(target, ec);
                break;
            }
        }
    }
    if (fs::is_symlink(status)) {
        // The link's final target; a dangling link or a loop is not written.
        target = fs::canonical(target, ec);
        if (ec) {
            return;
        }
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || !writable(target.string(), st)) {
            return;
        }
    } else if (errno != ENOENT || !fs::is_directory(folder_of(target), ec)) {
        return;
    }
    target_ = target.string();
    open_ = true;
}

void append_text_mode(std::string& bytes, char c) {
    if (c == '\n') {
        bytes += '\r';
    }
    bytes += c;
}

void TextWriter::put(char c) {
    if (!open_) {
        return;
    }
    append_text_mode(text_, c);
}

bool TextWriter::commit() {
    if (!open_) {
        return false;
    }
    open_ = false;
    if (!pc().files.keep(target_, text_)) {
        return false;
    }
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    bool ok = false;
    if (exists && st.st_nlink > 1) {
        ok = write_in_place(target_, text_, st);
    } else {
        switch (replace(target_, text_, exists ? &st : nullptr)) {
        case Replaced::yes:
            ok = true;
            break;
        case Replaced::refused:
            ok = exists && write_in_place(target_, text_, st);
            break;
        case Replaced::failed:
            break;
        }
    }
    return ok;
}

}  // namespace platform
