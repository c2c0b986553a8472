// Stands in for DOS file access through buffered text-mode streams: reading drops carriage
// returns and stops at a byte 26, writing turns a line feed into CR LF. Names are found without
// regard to case, as DOS finds them, and a shipped data file missing from the current directory
// is read from the installed data directory. Called by the game's loaders and the editor.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where a name is opened: the game's folder first (exact case, then any case), then the data
// directories, in their order, for reading only. The game's folder is the current directory,
// unless a run gives the game a folder of its own (set_folder); the program's other files (a
// script's dumps, screenshots, recordings) stay relative to the current directory either way.
//
// In the player's own folder the shipped data comes first instead: a file of the folder takes the
// place of a shipped one only under its exact name, and says so on stderr the first time, so that
// a stray "Blocks.DAT" of some other program cannot blacken every block unseen.
class FileSystem {
public:
    void set_data_dirs(std::vector<std::string> dirs) { data_dirs_ = std::move(dirs); }
    void set_data_dir(std::string dir) { data_dirs_ = {std::move(dir)}; }
    const std::vector<std::string>& data_dirs() const { return data_dirs_; }
    // The game's folder ("": the current directory).
    void set_folder(std::string folder) { folder_ = std::move(folder); }
    // Where the game's name `name` is, in its folder: a relative name under the folder.
    std::string in_folder(const std::string& name) const;
    void set_user_folder(bool user_folder) { user_folder_ = user_folder; }
    // Finds names where `other` finds them: its folder and its data directories, none of its hooks.
    void find_as(const FileSystem& other) {
        data_dirs_ = other.data_dirs_;
        folder_ = other.folder_;
        user_folder_ = other.user_folder_;
    }
    std::optional<std::string> find_for_reading(const std::string& name) const;
    // The file of the game's folder that the name opens, any case; never a data directory's.
    std::optional<std::string> find_in_folder(const std::string& name) const;

    // Called with a name the game is about to open for reading, or to save, before it does (the
    // recorder of a run keeps the levels a session uses).
    void on_use(std::function<void(const std::string&)> hook) { on_use_ = std::move(hook); }
    void use(const std::string& name) const {
        if (on_use_) on_use_(name);
    }

    // Test hook: the next writes fail after this many bytes have been written in all (nullopt:
    // never). Lets tests see what a full disk does to a save.
    void fail_writes_after(std::optional<std::size_t> bytes) { fail_after_ = bytes; }
    std::optional<std::size_t>& write_budget() { return fail_after_; }

    // Asked before a save reaches its file, with the file's name and the bytes it is to hold:
    // false refuses the save, which then writes nothing. The page keeps each saved level in the
    // browser's storage, which may be full; its folder of levels only mirrors what is kept there.
    using Keeper = std::function<bool(const std::string& name, const std::string& bytes)>;
    void set_keeper(Keeper keeper) { keeper_ = std::move(keeper); }
    bool keep(const std::string& name, const std::string& bytes) const {
        return !keeper_ || keeper_(name, bytes);
    }

private:
    std::optional<std::string> find_shipped(const std::string& name) const;

    std::vector<std::string> data_dirs_;
    std::string folder_;
    bool user_folder_ = false;
    mutable std::set<std::string> told_;  // the shipped names the folder's own files replaced
    std::optional<std::size_t> fail_after_;
    Keeper keeper_;
    std::function<void(const std::string&)> on_use_;
};

// An input text stream. Extraction of a char skips the whitespace codes 9 ... 13 and 32 first,
// as formatted extraction of a char does. The data ends after the file's first `read_limit`
// bytes: the game's files hold at most 2,500 characters, laid out with some blanks, and a huge
// file (a gigabyte of blanks, say) must not stall a loader.
class TextReader {
public:
    static constexpr std::size_t read_limit = 64 * 1024;

    // The game's file `name`, found as FileSystem finds it.
    explicit TextReader(const char* name);
    // Reads `bytes` as a file holding them would be read (a level the page is handed).
    struct Bytes {
        std::string_view data;
    };
    explicit TextReader(Bytes bytes);
    // A file already found: opened by its path, with no look-up and no use reported.
    struct Found {
        std::string path;
    };
    explicit TextReader(const Found& file);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    bool is_open() const { return file_ != nullptr; }
    // The next character that is not whitespace; false (c untouched) at the end of the data.
    bool extract(char& c);
    // The next character as it stands (whitespace included); false at the end of the data.
    bool get(char& c);

private:
    std::FILE* file_ = nullptr;
    std::size_t left_ = read_limit;
};

// What a text-mode write stores for `c`: a line feed as CR LF, any other character as it is.
void append_text_mode(std::string& bytes, char c);

// An output text stream over a level file, written the way a save must be: nothing is lost and
// the file stays what it was to the user.
// - Nothing reaches the disk before commit(). There what was put is written to a new file beside
//   the target (one that has no name until it is complete, where the file system allows) and
//   renamed over the target, only after every byte was written and flushed to the disk. The new
//   file keeps the target's permission bits without the set-ID bits, and its owner and group
//   where the saver may set them.
// - A target with more than one name is written in place, so that every name sees the level; so
//   is one that the folder does not let the saver replace (a folder the saver cannot write, or a
//   sticky one and another user's file), if the saver may write the file itself.
// - A symbolic link is followed to its final target, which is written; the link stays. A link is
//   followed only as the kernel follows it for this user: in a sticky folder anyone may write
//   (/tmp), only a link of the user's own or of the folder's owner.
// - Not opened at all: a directory, a read-only file (no write bit, or one the saver may not
//   write), a dangling link or a loop of links, a link the kernel would not follow, a name in a
//   folder that does not exist.
class TextWriter {
public:
    explicit TextWriter(const char* name);
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    bool is_open() const { return open_; }
    void put(char c);  // '\n' is written as CR LF
    // True when the target now holds exactly what was put.
    bool commit();

private:
    std::string target_;  // the file written: case found, links followed
    std::string text_;
    bool open_ = false;
};

}  // namespace platform
