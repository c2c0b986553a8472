// The drawn fonts as the platform sees them, and the build step that turns drawings into tables.
#include "platform/pc/fonts.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

// Two suites share this file. The parameterised one runs its checks on both fonts in k_fonts,
// reading each glyph through a function pointer as one byte per pixel row. The other runs the
// CMake generator script through the shell on a scratch copy of the 8x8 drawing, and judges it by
// exit status, log text and the file it writes. Every generator run overwrites the scratch drawing
// and the log, so a test must look at the log before its next run.
struct Font {
    const char* name;
    const uint8_t* (*glyph)(uint8_t);
    int rows;
};

// The row count must fit the glyph function beside it, because rows_of reads that many bytes
// without a check. The names end up in test names, so they must be unique and hold only letters,
// digits and underscores.
const Font k_fonts[] = {{"font8x8", platform::glyph8, 8}, {"font8x16", platform::glyph16, 16}};

// Copies the glyph into a vector, so that glyphs compare by content and not by address.
std::vector<uint8_t> rows_of(const Font& font, uint8_t ch) {
    const uint8_t* g = font.glyph(ch);
    return {g, g + font.rows};
}

std::string picture(const Font& font, uint8_t ch) {
    std::string s;
    for (uint8_t row : rows_of(font, ch)) {
        // Bit 7 goes out first because it is the leftmost pixel: a row of 0xC0 prints as ##......
        for (int bit = 7; bit >= 0; --bit) s += (row >> bit) & 1 ? '#' : '.';
        s += '\n';
    }
    return s;
}

class FontTest : public ::testing::TestWithParam<Font> {};

TEST_P(FontTest, EveryPrintableGlyphIsDrawnAndTellsItselfApart) {
    const Font& font = GetParam();
    // Keyed by the whole bitmap. When a bitmap is already there, emplace leaves the entry alone,
    // so the failure message can name the earlier character.
    std::map<std::vector<uint8_t>, int> first_with;
    for (int c = 32; c <= 126; ++c) {
        std::vector<uint8_t> rows = rows_of(font, static_cast<uint8_t>(c));
        bool lit = false;
        for (uint8_t row : rows) lit = lit || row != 0;
        // One comparison checks both directions: space must be blank, and every other character
        // must light a pixel.
        EXPECT_EQ(lit, c != ' ') << "char " << c << " '" << char(c) << "'";
        auto [it, fresh] = first_with.emplace(rows, c);
        EXPECT_TRUE(fresh) << "'" << char(c) << "' looks the same as '" << char(it->second) << "'";
    }
}

// Letters never touch their right neighbour, and in the text mode lines never touch either.
TEST_P(FontTest, RightColumnAndLastTextModeRowStayDark) {
    const Font& font = GetParam();
    for (int c = 32; c <= 126; ++c) {
        std::vector<uint8_t> rows = rows_of(font, static_cast<uint8_t>(c));
        for (uint8_t row : rows) {
            EXPECT_EQ(row & 1, 0) << "'" << char(c) << "' lights the right column:\n"
                                  << picture(font, static_cast<uint8_t>(c));
        }
        // Only the 16-row font has a row 15; in the 8-row font this index would run past the
        // vector.
        if (font.rows == 16) {
            EXPECT_EQ(rows[15], 0) << "'" << char(c) << "' lights row 15";
        }
    }
}

// 'L' stands on its foot with its stem on the left: catches rows stored bottom up and bit 0
// taken as the leftmost pixel.
TEST_P(FontTest, RowsRunTopDownWithBit7Leftmost) {
    const Font& font = GetParam();
    // Blank rows are dropped so that front and back are the letter's own top and foot, wherever it
    // sits in the cell.
    std::vector<uint8_t> rows;
    for (uint8_t row : rows_of(font, 'L')) {
        if (row != 0) rows.push_back(row);
    }
    // Stops here if fewer than two rows are lit: front and back need a non-empty vector, and a
    // single row would be compared with itself.
    ASSERT_GE(rows.size(), 2u);
    EXPECT_NE(rows.front() & 0x80, 0) << picture(font, 'L');
    // The foot must be wider than the stem: 0x80 over 0xFE, for instance, counts 1 against 7.
    // Stored bottom up, the counts would swap.
    EXPECT_GT(std::popcount(rows.back()), std::popcount(rows.front())) << picture(font, 'L');
}

TEST_P(FontTest, UnprintableCodesShowAsFullCellsExceptZeroAnd255) {
    const Font& font = GetParam();
    const struct {
        uint8_t ch;
        // The cases take both ends of each filled range, 1 to 31 and 127 to 254, plus the two
        // blank codes outside them.
        uint8_t fill;
    } cases[] = {{0, 0x00},   {1, 0xff},   {7, 0xff},   {31, 0xff},
                 {127, 0xff}, {128, 0xff}, {254, 0xff}, {255, 0x00}};
    for (const auto& c : cases) {
        EXPECT_EQ(rows_of(font, c.ch), std::vector<uint8_t>(font.rows, c.fill))
            << "code " << int(c.ch);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, ::testing::ValuesIn(k_fonts),
                         [](const auto& info) { return std::string(info.param.name); });

// The build step, run on copies of the shipped drawings.
class FontGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed assertion in SetUp keeps the test body from running.
        if (std::system("cmake --version > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "no cmake on PATH";
        }
        std::istringstream in(vtest::read_file(vtest::data_dir() / "fonts" / "font8x8.txt"));
        for (std::string line; std::getline(in, line);) lines_.push_back(line);
        // 95 characters, 32 to 126, each a header and 8 rows, make 855 lines. The malformed cases
        // address lines by number and rely on this layout.
        ASSERT_EQ(lines_.size(), 95u * 9u);
    }

    // Runs the generator on `font8x8` (and the shipped 8x16 font); returns whether it succeeded.
    bool generate(const std::string& font8x8, const std::string& output) {
        vtest::write_file(scratch_.path() / "font8x8.txt", font8x8);
        // Single quotes keep a path with spaces as one shell argument.
        auto quoted = [](const std::filesystem::path& p) { return "'" + p.string() + "'"; };
        const std::filesystem::path source = VOLTRIM_SOURCE_DIR;
        const std::filesystem::path script = source / "cmake" / "generate_fonts.cmake";
        std::string command =
            "cmake -DFONT8=" + quoted(scratch_.path() / "font8x8.txt") +
            " -DFONT16=" + quoted(vtest::data_dir() / "fonts" / "font8x16.txt") +
            " -DOUTPUT=" + quoted(scratch_.path() / output) +
            " -P " + quoted(script) +
            " > " + quoted(scratch_.path() / "log.txt") + " 2>&1";
        // The log is read after failures too, since the failing cases check its text.
        bool ok = std::system(command.c_str()) == 0;
        log_ = vtest::read_file(scratch_.path() / "log.txt");
        return ok;
    }

    std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
        std::string s;
        for (const std::string& line : lines) s += line + end;
        return s;
    }

    vtest::ScratchDir scratch_;
    std::vector<std::string> lines_;
    std::string log_;
};

TEST_F(FontGeneratorTest, MalformedDrawingStopsTheBuildNamingTheLine) {
    // Line 1 is the header of ' ', lines 2-9 its rows, line 10 the header of '!'; '~' is drawn
    // last, on lines 847-855. No replacement means the file ends before that line.
    const struct {
        int line;
        std::optional<std::string> replacement;
        const char* expected;
    } cases[] = {
        {3, "...x....", "font8x8.txt:3: error: char 32: expected a row"},
        {11, "..##...", "font8x8.txt:11: error: char 33: expected a row"},
        {11, "..##.....", "font8x8.txt:11: error: char 33: expected a row"},
        {1, "chr 32 ' '", "font8x8.txt:1: error: expected a header"},
        {10, "char 33 '?'", "font8x8.txt:10: error: char 33 is '!', not '?'"},
        {10, "char 7 '!'", "font8x8.txt:10: error: char 7 is not printable"},
        {10, "char 32 ' '", "font8x8.txt:10: error: char 32 is drawn twice (first at line 1)"},
        {9, "char 33 '!'", "font8x8.txt:9: error: char 32: expected a row"},
        {855, std::nullopt, "font8x8.txt:847: error: char 126 has 7 rows, not 8"},
        {847, std::nullopt, "font8x8.txt: error: char 126 '~' is not drawn"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that only one fault is present at a time.
        std::vector<std::string> lines = lines_;
        if (c.replacement) {
            lines[c.line - 1] = *c.replacement;
        } else {
            // Cutting at 855 keeps 854 lines, which leaves '~' its header and 7 rows; cutting at
            // 847 keeps 846 and removes '~' entirely.
            lines.resize(c.line - 1);
        }
        EXPECT_FALSE(generate(joined(lines), "fonts.cpp")) << c.expected;
        EXPECT_NE(log_.find(c.expected), std::string::npos)
            << "expected: " << c.expected << "\nlog:\n" << log_;
    }
}

// Drawings saved on another system or spaced out for reading give the same tables.
TEST_F(FontGeneratorTest, CrLfBlankLinesAndTrailingBlanksAreAccepted) {
    ASSERT_TRUE(generate(joined(lines_), "plain.cpp")) << log_;
    std::vector<std::string> loose;
    for (const std::string& line : lines_) {
        // A blank line goes in before each header, the first one included.
        if (line.starts_with("char ")) loose.push_back("");
        loose.push_back(line + "  \t");
    }
    ASSERT_TRUE(generate(joined(loose, "\r\n"), "loose.cpp")) << log_;
    // The two runs write to different names, so both results still exist to be compared byte for
    // byte.
    EXPECT_EQ(vtest::read_file(scratch_.path() / "plain.cpp"),
              vtest::read_file(scratch_.path() / "loose.cpp"));
}

}  // namespace
