// CSV decoding: row and cell boundaries, quoting, and the end-of-text rules.
#include "scripting/Csv.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using shell::CSV;
using shell::CsvRows;

// Checks the decoder against a table of texts and the rows they must give, one named test for each
// entry, so a further rule needs one more entry in the table. Absent text is tested apart, because
// it must give no result at all where empty text gives an empty list of rows.
struct CsvCase {
    const char* name;
    std::string text;
    CsvRows rows;
    // GoogleTest finds this through argument-dependent lookup and prints the case's name in place
    // of its raw bytes.
    friend void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }
};

class CsvDecode : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvDecode, GivesTheRowsAndCells) {
    std::optional<CsvRows> rows = CSV::Decode(GetParam().text);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows, GetParam().rows);
}

// The last argument turns the case's name into part of the test's name, so names must be unique
// and contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvDecode,
    ::testing::Values(
        CsvCase{"CrLfEndsARowAndATrailingCommaLeavesAnEmptyCell", "a,b\r\nc,", {{"a", "b"}, {"c", ""}}},
        CsvCase{"DoubledQuoteInsideQuotesIsOneQuote", "\"x\"\"y\"", {{"x\"y"}}},
        CsvCase{"QuotedCellKeepsCommasAndLineBreaks", "\"a,b\r\nc\",d", {{"a,b\r\nc", "d"}}},
        CsvCase{"LoneLineFeedIsCellText", "a\nb,c", {{"a\nb", "c"}}},
        CsvCase{"LoneCarriageReturnEndsARow", "a\rb", {{"a"}, {"b"}}},
        CsvCase{"EmptyLineIsARowWithOneEmptyCell", "a\r\n\r\nb", {{"a"}, {""}, {"b"}}},
        CsvCase{"QuoteInsideACellIsText", "a\"b,c", {{"a\"b", "c"}}},
        CsvCase{"FinalLineBreakAddsNoRow", "a,b\r\n", {{"a", "b"}}},
        CsvCase{"LoneCommaIsTwoEmptyCells", ",", {{"", ""}}},
        CsvCase{"EmptyQuotedCellBeforeAComma", "\"\",x", {{"", "x"}}}, CsvCase{"EmptyTextHasNoRows", "", {}}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

TEST(Csv, MissingTextGivesNothing) {
    EXPECT_FALSE(CSV::Decode(std::nullopt).has_value());
}

} // namespace
