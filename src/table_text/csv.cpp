#include "table_text/csv.h"

#include <csv.h>

namespace quillmoor {

namespace {

}  // namespace

// (A loop of its own: find_first_of over a set looks each character up in the set with a call.)
bool csvCellNeedsQuotes(std::string_view cell) {
  if (cell.empty()) return false;
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  if (isSpace(cell.front()) || isSpace(cell.back())) return true;
  for (const char c : cell) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

namespace {

// The state of one read, which libcsv's callbacks reach through their data pointer.
struct Reading {
  const std::function<void(const CsvRow&)>* onRow;
  CsvRow row;
  int line = 1;      // the line being fed
  int cellLine = 1;  // the line the next cell starts on
  bool atRowStart = true;

  static void cellRead(void* text, std::size_t length, void* data) {
    auto* reading = static_cast<Reading*>(data);
    reading->row.add(std::string_view(static_cast<const char*>(text), length), reading->cellLine);
    reading->cellLine = reading->line;  // the next cell starts just after the comma
  }
  static void rowRead(int, void* data) {
    auto* reading = static_cast<Reading*>(data);
    (*reading->onRow)(reading->row);
    reading->row.clear();
    reading->atRowStart = true;
  }
};

// The length of the line that starts the text, with its ending (CR LF, LF or CR).
std::size_t lineLength(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  if (end == text.size()) return end;
  return end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
}

bool onlyLineEnd(std::string_view line) { return line.empty() || line.front() == '\r' || line.front() == '\n'; }

}  // namespace

void appendCsvCell(std::string& out, std::string_view cell) {
  if (!csvCellNeedsQuotes(cell)) {
    out += cell;
    return;
  }
  const std::size_t at = out.size();
  const std::size_t length = csv_write(nullptr, 0, cell.data(), cell.size());
  out.resize(at + length);
  csv_write(out.data() + at, length, cell.data(), cell.size());
}

void appendCsvRow(std::string& out, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    appendCsvCell(out, cells[i]);
  }
  out += '\n';
}

void CsvRow::clear() {
  m_text.clear();
  m_cells.clear();
  m_count = 0;
}

void CsvRow::add(std::string_view text, int line) {
  ++m_count;
  if (m_cells.size() == kKeptCells) return;
  const std::size_t begin = m_text.size();
  m_text += text;
  m_cells.push_back({begin, m_text.size(), line});
}

std::optional<std::string> encodingProblem(std::string_view text) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    return std::string("the file is UTF-16 (") + (text[0] == '\xFF' ? "little" : "big") +
           "-endian, with a byte-order mark): save it as UTF-8";
  }
  // Without its mark, UTF-16 still shows in its first character: a header's first letter is
  // ASCII, which UTF-16 writes with a zero byte beside it, and UTF-8 never has a zero byte there.
  if (text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0')) {
    return std::string("the file is UTF-16 (") + (text[1] == '\0' ? "little" : "big") +
           "-endian, without a byte-order mark): save it as UTF-8";
  }
  if (text.starts_with(kUtf8Mark) && text.substr(kUtf8Mark.size()).starts_with(kUtf8Mark)) {
    return "the file starts with two byte-order marks (EF BB BF EF BB BF), as when a program adds its own to a file "
           "that has one: save it as UTF-8 with one mark or none";
  }
  return std::nullopt;
}

std::optional<CsvError> readCsv(std::string_view text, const std::function<void(const CsvRow&)>& onRow) {
  if (std::optional<std::string> problem = encodingProblem(text)) return CsvError{1, 1, std::move(*problem)};
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  csv_parser parser{};
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return CsvError{1, 1, "the CSV reader cannot start"};
  Reading reading{&onRow, {}, 1, 1, true};
  std::optional<CsvError> error;
  // Fed a line at a time, so that each cell knows the line it starts on.
  while (!text.empty() && !error) {
    const std::string_view line = text.substr(0, lineLength(text));
    if (reading.atRowStart && !onlyLineEnd(line)) {
      reading.cellLine = reading.line;
      reading.atRowStart = false;
    }
    const std::size_t read =
        csv_parse(&parser, line.data(), line.size(), Reading::cellRead, Reading::rowRead, &reading);
    if (read < line.size()) {
      const int code = csv_error(&parser);
      error = CsvError{reading.line, static_cast<int>(reading.row.size()) + 1,
                       code == CSV_EPARSE ? "a quote may only open a cell and close it, and a quote inside a quoted "
                                            "cell is written twice"
                                          : std::string("the CSV cannot be read: ") + csv_strerror(code)};
    }
    text.remove_prefix(line.size());
    ++reading.line;
  }
  if (!error && csv_fini(&parser, Reading::cellRead, Reading::rowRead, &reading) != 0) {
    error = CsvError{reading.cellLine, static_cast<int>(reading.row.size()) + 1,
                     "the quoted cell that starts here is never closed"};
  }
  csv_free(&parser);
  return error;
}

}  // namespace quillmoor
