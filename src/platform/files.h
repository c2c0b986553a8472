// Stands in for DOS file access through buffered text-mode streams: reading drops carriage
// returns and stops at a byte 26, writing turns a line feed into CR LF. Names are found without
// regard to case, as DOS finds them, and a shipped data file missing from the current directory
// is read from the installed data directory. Called by the game's loaders and the editor.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Where a name is opened: the current directory first (exact case, then any case), then the
// data directories, in their order, for reading only.
class FileSystem {
public:
    void set_data_dirs(std::vector<std::string> dirs) { data_dirs_ = std::move(dirs); }
    void set_data_dir(std::string dir) { data_dirs_ = {std::move(dir)}; }
    std::optional<std::string> find_for_reading(const std::string& name) const;

    // Test hook: the next writes fail after this many bytes have been written in all (nullopt:
    // never). Lets tests see what a full disk does to a save.
    void fail_writes_after(std::optional<std::size_t> bytes) { fail_after_ = bytes; }
    std::optional<std::size_t>& write_budget() { return fail_after_; }

    // Called with the file's name after each completed save (the page writes its saved levels
    // back to the browser's storage then).
    void on_saved(std::function<void(const std::string&)> hook) { on_saved_ = std::move(hook); }
    void saved(const std::string& name) const {
        if (on_saved_) on_saved_(name);
    }

private:
    std::vector<std::string> data_dirs_;
    std::optional<std::size_t> fail_after_;
    std::function<void(const std::string&)> on_saved_;
};

// An input text stream. Extraction of a char skips the whitespace codes 9 ... 13 and 32 first,
// as formatted extraction of a char does.
class TextReader {
public:
    explicit TextReader(const char* name);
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
    bool ended_ = false;
};

// An output text stream that never destroys what it replaces: it writes a temporary file beside
// the target and renames it over the target in commit(), only after every byte was written and
// the file closed without error. Not committed, the temporary file is removed.
class TextWriter {
public:
    explicit TextWriter(const char* name);
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    bool is_open() const { return file_ != nullptr; }
    void put(char c);  // '\n' is written as CR LF
    // True when the target now holds exactly what was put.
    bool commit();

private:
    std::FILE* file_ = nullptr;
    std::string target_, temp_;
    bool failed_ = false;
};

}  // namespace platform
