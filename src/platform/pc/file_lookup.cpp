/*
 * Turns a name into the path of an existing regular file, without opening it. Each search tries
 * the exact name before scanning the directory for other cases. FileSystem applies this to the
 * game's folder and the data directories, and the user-folder flag decides which of the two goes
 * first.
 */
#include "platform/pc/file_lookup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/pc/files.h"
#include "platform/pc/printable_name.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

bool same_name_any_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // Taken as unsigned char because tolower is undefined for negative values other
               // than EOF.
               return std::tolower(x) == std::tolower(y);
           });
}

// Links are followed, and an error counts as "no" instead of throwing.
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
    // An unreadable directory ends the loop through ec, leaving whatever was found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (same_name_any_case(name, wanted)) {
            // Keeps the caller's form: "blocks.dat" may give "BLOCKS.DAT", not "./BLOCKS.DAT".
            found.push_back(path.has_parent_path() ? path.parent_path() / name : fs::path(name));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

std::optional<std::string> find_any_case(const fs::path& path) {
    if (is_regular(path)) {
        return path.string();
    }
    for (const fs::path& p : case_blind_matches(path)) {
        // A directory whose name matches is passed over for the next candidate.
        if (is_regular(p)) {
            return p.string();
        }
    }
    return std::nullopt;
}

std::string FileSystem::in_folder(const std::string& name) const {
    if (folder_.empty() || !fs::path(name).is_relative()) {
        return name;
    }
    return (fs::path(folder_) / name).string();
}

std::optional<std::string> FileSystem::find_in_folder(const std::string& name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    return find_any_case(in_folder(name));
}

std::optional<std::string> FileSystem::find_shipped(const std::string& name) const {
    // Joining an absolute name to a folder would discard the folder, so such names are not
    // searched for here.
    if (fs::path(name).is_relative()) {
        for (const std::string& dir : data_dirs_) {
            if (auto found = find_any_case(fs::path(dir) / name)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> FileSystem::find_for_reading(const std::string& name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    if (user_folder_) {
        if (auto shipped = find_shipped(name)) {
            const std::string own = in_folder(name);
            // With "blocks.dat" shipped, a "Blocks.DAT" in the folder loses on a case-sensitive
            // disk. A name that is not shipped falls through to the any-case search below.
            if (!is_regular(own)) {
                return shipped;
            }
            // insert reports true only for a new name, so later look-ups of the same spelling stay
            // quiet.
            if (told_.insert(name).second) {
                std::error_code ec;
                const fs::path folder = folder_.empty() ? fs::current_path(ec)
                                                        : fs::absolute(folder_, ec).lexically_normal();
                std::fprintf(stderr, "voltrim: using %s from %s, not the shipped one\n",
                             printable_name(name).c_str(), printable_name(folder.string()).c_str());
            }
            return own;
        }
    }
    if (auto found = find_in_folder(name)) {
        return found;
    }
    return find_shipped(name);
}

}  // namespace platform
