// TextWriter (files.h): the save of a level file, all of it or nothing, beside or in place of the
// file it replaces.
#include "platform/pc/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/pc/file_lookup.h"
#include "platform/pc/machine.h"
#include "platform/pc/unique_fd.h"

namespace fs = std::filesystem;

namespace platform {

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
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd) {
        return false;
    }
    if (old.st_mode & (S_ISUID | S_ISGID)) {
        (void)::fchmod(fd.get(), old.st_mode & 0777);
    }
    bool ok = write_all(fd.get(), bytes) &&
              ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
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
    const int unnamed_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = unnamed_fd >= 0;
    UniqueFd fd(unnamed ? unnamed_fd : create_named(folder, target, temp));
    if (!fd) {
        return Replaced::refused;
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

// The file a chain of symbolic links leads to, each link followed only as the kernel would follow
// it for this user (fs.protected_symlinks): a link in a sticky folder that anyone may write, owned
// neither by the user nor by the folder's owner, is not followed. Resolving the links here and
// writing the file they name would otherwise let another user's link in /tmp turn a save into a
// write over any file of the saver's. Nothing for such a link, a dangling link or a loop.
std::optional<fs::path> follow_links(fs::path path) {
    constexpr int most_links = 40;  // as many as the kernel follows in one name
    for (int followed = 0; followed <= most_links; ++followed) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0) return std::nullopt;
        if (!S_ISLNK(link.st_mode)) return path;
        struct stat folder {};
        if (::stat(folder_of(path).c_str(), &folder) != 0) return std::nullopt;
        const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
        if (shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid) return std::nullopt;
        std::error_code ec;
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) return std::nullopt;
        path = to.is_absolute() ? to : folder_of(path) / to;
    }
    return std::nullopt;
}

}  // namespace

TextWriter::TextWriter(const char* name) {
    pc().files.use(name);
    fs::path target = pc().files.in_folder(name);
    if (target.empty() || target.filename().empty()) {
        return;
    }
    std::error_code ec;
    auto status = fs::symlink_status(target, ec);
    if (!fs::exists(status)) {
        // Written over a file that already exists in another case, as DOS would.
        if (const auto found = find_any_case(target)) {
            target = *found;
            status = fs::symlink_status(target, ec);
        }
    }
    if (fs::is_symlink(status)) {
        const auto followed = follow_links(target);
        if (!followed) {
            return;
        }
        target = *followed;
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