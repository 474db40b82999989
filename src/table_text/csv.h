// CSV as RFC 4180 has it, through libcsv: rows of cells separated by commas, a cell quoted when
// it holds a comma, a quote, a line break or spaces at its ends, a quote inside a quoted cell
// doubled. Written with LF line ends; read with any of CR LF, LF and CR, and, as libcsv reads
// it, without the spaces and tabs at the ends of a cell that is not quoted.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

// Appends one row, its cells as given (quoted where they need it) and a line feed.
void appendCsvRow(std::string& out, const std::vector<std::string>& cells);
// Appends one cell, quoted where it needs it, and nothing else: a row's cells are separated by
// ',' and the row ended by '\n'.
void appendCsvCell(std::string& out, std::string_view cell);
// Whether the cell needs quotes: it holds a comma, a quote or a line break, or starts or ends
// with a space or a tab.
bool csvCellNeedsQuotes(std::string_view cell);

// A row as read: its cells' texts, and the line each starts on (a quoted cell may hold line
// breaks, so a row may span lines). A row keeps its first kKeptCells cells; those after them
// are only counted, so that a row of millions of empty cells takes no more memory than its text.
class CsvRow {
 public:
  static constexpr std::size_t kKeptCells = 1024;
  // How many cells the row has, kept or not.
  std::size_t size() const { return m_count; }
  // How many of them it keeps: min(size(), kKeptCells). cell(i) and lineOf(i) take i < kept().
  std::size_t kept() const { return m_cells.size(); }
  std::string_view cell(std::size_t i) const {
    return std::string_view(m_text).substr(m_cells[i].begin, m_cells[i].end - m_cells[i].begin);
  }
  int lineOf(std::size_t i) const { return m_cells[i].line; }
  int line() const { return m_cells.empty() ? 0 : m_cells.front().line; }

  void clear();
  void add(std::string_view text, int line);

 private:
  struct Cell {
    std::size_t begin;
    std::size_t end;
    int line;
  };
  std::string m_text;  // the kept cells' texts, one after another
  std::vector<Cell> m_cells;
  std::size_t m_count = 0;
};

// Where the text stops being CSV, and why: its line and cell (both from 1).
struct CsvError {
  int line;
  int column;
  std::string message;
};

// Reads the text row by row, handing each whole row to `onRow` (which must not keep it); a
// line with no cell at all (an empty line) is no row. A UTF-8 byte-order mark at the start is
// skipped. Stops at the first place that is not CSV (a quote inside a cell that is not quoted,
// a quoted cell closed before more text, a quoted cell never closed) and returns it; nothing
// when all of the text was read. Text that is not UTF-8 as a CSV of this program's is, is
// refused at 1:1 before any row, with what it is and what to do: UTF-16 (a byte-order mark
// FF FE or FE FF, or, without one, a first character with a zero byte), or two UTF-8
// byte-order marks one after the other.
std::optional<CsvError> readCsv(std::string_view text, const std::function<void(const CsvRow&)>& onRow);

// Why the text cannot be read as UTF-8 CSV, as readCsv tells it, or nothing.
std::optional<std::string> encodingProblem(std::string_view text);

}  // namespace quillmoor
