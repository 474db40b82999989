// CSV as the table's text uses it: cells quoted only where RFC 4180 needs it, and rows read back
// with the line each cell starts on, so that an import can point at any cell.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "table_text/csv.h"

namespace quillmoor::testing {
namespace {

// A cell copied out of a CsvRow, with the line it starts on. The defaulted comparison lets a whole
// table of rows be checked with one EXPECT_EQ.
struct ReadCell {
  std::string text;
  int line;
  bool operator==(const ReadCell&) const = default;
};
using ReadRows = std::vector<std::vector<ReadCell>>;
std::ostream& operator<<(std::ostream& out, const ReadCell& cell) {
  return out << "'" << cell.text << "'@" << cell.line;
}

// Runs readCsv to its end or its first error and returns the rows handed on until then, so rows
// before an error are kept. When `error` is given it is always overwritten, with nullopt after a
// reading without an error.
ReadRows readAll(std::string_view text, std::optional<CsvError>* error = nullptr) {
  ReadRows rows;
  const std::optional<CsvError> stopped = readCsv(text, [&rows](const CsvRow& row) {
    std::vector<ReadCell>& cells = rows.emplace_back();
    for (std::size_t i = 0; i < row.size(); ++i) cells.push_back({std::string(row.cell(i)), row.lineOf(i)});
  });
  if (error != nullptr) *error = stopped;
  return rows;
}

TEST(CsvWrite, QuotesACellOnlyWhereItNeedsIt) {
  const struct {
    const char* edge;
    std::string cell;
    std::string written;
  } rows[] = {
      {"plain", "Move #", "Move #"},
      {"empty", "", ""},
      {"a comma", "Text Pointer, byte +12", "\"Text Pointer, byte +12\""},
      {"quotes doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a line feed", "two\nlines", "\"two\nlines\""},
      {"a carriage return", "a\rb", "\"a\rb\""},
      {"a space in front", " lead", "\" lead\""},
      {"a tab at the end", "tail\t", "\"tail\t\""},
      {"a space inside", "Sprite Name", "Sprite Name"},
      {"non-ASCII as it is", "Mädchen 女の子", "Mädchen 女の子"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    // The x stands for text already in the buffer: appendCsvRow must add after it, and substr(1)
    // below removes it again before the row is read back.
    std::string out = "x";
    // The second cell shows that the separating comma stays outside the quotes of the first and
    // that a plain neighbour is not quoted along with it.
    appendCsvRow(out, {row.cell, "next"});
    EXPECT_EQ(out, "x" + row.written + ",next\n");
    ReadRows read = readAll(out.substr(1));
    // These two must be ASSERTs, as the indexing after them would run past the end of a shorter
    // result.
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].size(), 2u);
    EXPECT_EQ(read[0][0].text, row.cell) << "reads back as written";
  }
}

TEST(CsvRead, GivesEachCellWithTheLineItStartsOn) {
  const struct {
    const char* edge;
    std::string text;
    ReadRows rows;
  } rows[] = {
      {"LF ends", "a,b\nc,d\n", {{{"a", 1}, {"b", 1}}, {{"c", 2}, {"d", 2}}}},
      {"CR LF ends", "a,b\r\nc\r\n", {{{"a", 1}, {"b", 1}}, {{"c", 2}}}},
      {"CR alone ends", "a\rb\r", {{{"a", 1}}, {{"b", 2}}}},
      {"no end on the last line", "a\nb", {{{"a", 1}}, {{"b", 2}}}},
      {"empty lines are no rows, and count", "a\n\n\r\nb\n", {{{"a", 1}}, {{"b", 4}}}},
      {"a byte-order mark is skipped", "\xEF\xBB\xBFh,i\n", {{{"h", 1}, {"i", 1}}}},
      {"spaces at the ends of a cell not quoted are not part of it", " a b , c\n", {{{"a b", 1}, {"c", 1}}}},
      {"a quoted cell keeps its spaces", "\" a \" ,b\n", {{{" a ", 1}, {"b", 1}}}},
      {"empty cells", ",,\n", {{{"", 1}, {"", 1}, {"", 1}}}},
      {"a quoted cell over lines", "x,\"one\ntwo\",y\nz\n", {{{"x", 1}, {"one\ntwo", 1}, {"y", 2}}, {{"z", 3}}}},
      {"a row starting with a cell over lines", "\"a\r\nb\",c\nd\n", {{{"a\r\nb", 1}, {"c", 2}}, {{"d", 3}}}},
      {"doubled quotes", "\"a\"\"b\"\n", {{{"a\"b", 1}}}},
      {"empty text", "", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    std::optional<CsvError> error;
    EXPECT_EQ(readAll(row.text, &error), row.rows);
    EXPECT_FALSE(error.has_value());
  }
}

TEST(CsvRead, StopsWhereTheTextIsNoLongerCsvAndSaysWhere) {
  const std::string badQuote =
      "a quote may only open a cell and close it, and a quote inside a quoted cell is written twice";
  // The column counts cells and not characters: in c,d"e the quote is the fourth character, but
  // the error names column 2. A cell that is never closed is reported where it starts, not where
  // the text ends.
  const struct {
    const char* edge;
    std::string text;
    // The row that holds the error is not among them, even when its earlier cells were well
    // formed.
    std::size_t rowsBefore;  // whole rows handed on before the stop
    CsvError error;
  } rows[] = {
      {"a quote inside a cell that is not quoted", "a,b\nc,d\"e\n", 1, {2, 2, badQuote}},
      {"text after a closing quote", "a\n\"b\"c,d\n", 1, {2, 1, badQuote}},
      {"a quoted cell never closed", "a,b\nc,\"d\ne\n", 1, {2, 2, "the quoted cell that starts here is never closed"}},
      {"never closed, on the last line without an end",
       "\"open",
       0,
       {1, 1, "the quoted cell that starts here is never closed"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    std::optional<CsvError> error;
    EXPECT_EQ(readAll(row.text, &error).size(), row.rowsBefore);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->line, row.error.line);
    EXPECT_EQ(error->column, row.error.column);
    EXPECT_EQ(error->message, row.error.message);
  }
}

TEST(CsvRead, RefusesTextThatIsNotUtf8CsvBeforeAnyRowAndSaysWhatItIs) {
  // The UTF-16 texts are given with their length because they contain zero bytes; built from the
  // bare literal, "\0P\0o" would be an empty string. The UTF-8 marks stand in a literal of their
  // own because a hex escape takes in every hex digit that follows, and the a of "a,b" is one.
  const struct {
    const char* edge;
    std::string text;
    std::optional<std::string> problem;
  } rows[] = {
      {"UTF-16, little-endian, with its mark", std::string("\xFF\xFEP\0,\0", 6),
       "the file is UTF-16 (little-endian, with a byte-order mark): save it as UTF-8"},
      {"UTF-16, big-endian, with its mark", std::string("\xFE\xFF\0P", 4),
       "the file is UTF-16 (big-endian, with a byte-order mark): save it as UTF-8"},
      {"UTF-16, little-endian, without a mark", std::string("P\0o\0", 4),
       "the file is UTF-16 (little-endian, without a byte-order mark): save it as UTF-8"},
      {"UTF-16, big-endian, without a mark", std::string("\0P\0o", 4),
       "the file is UTF-16 (big-endian, without a byte-order mark): save it as UTF-8"},
      {"two UTF-8 marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "a,b\n",
       "the file starts with two byte-order marks (EF BB BF EF BB BF), as when a program adds its own to a file "
       "that has one: save it as UTF-8 with one mark or none"},
      {"one UTF-8 mark", "\xEF\xBB\xBF" "a,b\n", std::nullopt},
      {"UTF-8 beyond ASCII", "Mädchen,b\n", std::nullopt},
      {"a single character", "a", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    EXPECT_EQ(encodingProblem(row.text), row.problem);
    std::optional<CsvError> error;
    const ReadRows read = readAll(row.text, &error);
    if (row.problem) {
      EXPECT_TRUE(read.empty()) << "no row";
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->line, 1);
      EXPECT_EQ(error->column, 1);
      EXPECT_EQ(error->message, *row.problem);
    } else {
      EXPECT_FALSE(error.has_value());
    }
  }
}

TEST(CsvRead, KeepsARowsFirstCellsAndCountsTheRest) {
  // 5000 commas separate 5001 empty cells, more than a CsvRow keeps.
  const std::string wide = std::string(5000, ',') + "\nlast\n";
  std::vector<std::pair<std::size_t, std::size_t>> sizes;  // each row's size() and kept()
  std::string lastCell;
  const std::optional<CsvError> error = readCsv(wide, [&](const CsvRow& row) {
    sizes.emplace_back(row.size(), row.kept());
    // Only kept cells can be asked for by this index: size() counts the dropped ones too. For the
    // second row kept() is 1, so this reads cell 0.
    lastCell = std::string(row.cell(row.kept() - 1));
  });
  EXPECT_FALSE(error.has_value());
  EXPECT_EQ(sizes, (std::vector<std::pair<std::size_t, std::size_t>>{{5001, CsvRow::kKeptCells}, {1, 1}}));
  EXPECT_EQ(lastCell, "last") << "a row after a wide one starts anew";
}

}  // namespace
}  // namespace quillmoor::testing
