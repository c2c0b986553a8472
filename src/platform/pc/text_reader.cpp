// TextReader (files.h): a file read as DOS's text mode reads it.
#include "platform/pc/files.h"

#include <cstdio>

#include "platform/pc/machine.h"

namespace platform {

namespace {

constexpr int end_of_file_mark = 26;

}  // namespace

TextReader::TextReader(const char* name) {
    pc().files.use(name);
    if (const auto path = pc().files.find_for_reading(name)) {
        file_ = std::fopen(path->c_str(), "rb");
    }
}

TextReader::TextReader(const Found& file) : file_(std::fopen(file.path.c_str(), "rb")) {}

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

}  // namespace platform
