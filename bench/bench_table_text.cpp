// Speed of the table as text: a whole export and a whole import (a dry run: its write step
// comes with the save's commit) of the full-size image, each beside one load of the same image
// in the same run, and the import beside libcsv's parse of its text alone. Each goes as the command line runs it: the
// image read with a load's checks, the CSV built or read and checked cell by cell, the result written to a stream that
// keeps nothing.
#include <benchmark/benchmark.h>
#include <csv.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "bench_support.h"
#include "loading/names_file.h"
#include "ratio_summary.h"
#include "table_text/table_commands.h"

namespace quillmoor {
namespace {

using bench::kImageName;
using bench::require;
using bench::workspace;

// An output that takes everything and keeps nothing.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

std::string imagePath() { return workspace().imagePath(kImageName).string(); }

// What the command printed on standard error, when it went wrong.
int runQuietly(const TableCommand& command, std::ostream& out) {
  std::ostringstream err;
  const RecordWriter refuse = [](const ImportedImage&, const RecordWrite&) -> std::optional<std::string> {
    return std::string("the benchmark writes nothing");
  };
  const int status = runTableCommand(command, workspace().namesPath().string(), refuse, out, err);
  require(status == 0, "the command failed: " + err.str());
  return status;
}

// The image's table as its export gives it, and with every record's move changed.
const std::string& exportedCsv() {
  static const std::string csv = [] {
    std::ostringstream out;
    runQuietly({TableCommand::Kind::Export, imagePath(), "", std::nullopt, false, false}, out);
    return out.str();
  }();
  return csv;
}

std::string writtenCsv(const std::string& name, const std::string& text) {
  const std::string path = (workspace().dir / name).string();
  testing::writeText(path, text);
  return path;
}

// The whole load in the core, through one program.
void BM_OpenRom(benchmark::State& state) { bench::timeCoreLoad(state); }
BENCHMARK(BM_OpenRom)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole export to standard output.
void BM_Export(benchmark::State& state) {
  Discard discard;
  std::ostream out(&discard);
  const TableCommand command{TableCommand::Kind::Export, imagePath(), "", std::nullopt, false, false};
  for (auto _ : state) runQuietly(command, out);
  require(exportedCsv().size() > static_cast<std::size_t>(kRecordCount) * 60, "the export is too short");
}
BENCHMARK(BM_Export)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole import of the unchanged export: every cell of 1582 rows read and checked, no change.
void BM_ImportDryRun(benchmark::State& state) {
  Discard discard;
  std::ostream out(&discard);
  const TableCommand command{
      TableCommand::Kind::Import, imagePath(), writtenCsv("unchanged.csv", exportedCsv()), std::nullopt, true, false};
  for (auto _ : state) runQuietly(command, out);
}
BENCHMARK(BM_ImportDryRun)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole import in which every record changes (its move), each change printed field by field.
void BM_ImportDryRunEveryRecordChanged(benchmark::State& state) {
  std::string csv = "Position,Move #\n";
  for (int record = 0; record < kRecordCount; ++record) {
    csv += std::to_string(record) + "," + std::to_string((record + 1) % 256) + "\n";  // makeImage: move r % 256
  }
  std::ostringstream printed;
  const TableCommand command{
      TableCommand::Kind::Import, imagePath(), writtenCsv("moves.csv", csv), std::nullopt, true, false};
  runQuietly(command, printed);
  require(printed.str().find("1582 records would change") != std::string::npos, "not every record would change");
  Discard discard;
  std::ostream out(&discard);
  for (auto _ : state) runQuietly(command, out);
}
BENCHMARK(BM_ImportDryRunEveryRecordChanged)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The import's floor: libcsv's parse of the same text alone, every cell handed to a callback
// that does nothing with it, as the import reads it (strict, a line at a time costs no more).
void BM_CsvParseFloor(benchmark::State& state) {
  const std::string& csv = exportedCsv();
  std::size_t cells = 0;
  const auto cell = [](void*, std::size_t, void* data) { ++*static_cast<std::size_t*>(data); };
  for (auto _ : state) {
    cells = 0;
    csv_parser parser{};
    require(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) == 0, "libcsv does not start");
    require(csv_parse(&parser, csv.data(), csv.size(), cell, nullptr, &cells) == csv.size(), "libcsv stopped");
    csv_fini(&parser, cell, nullptr, &cells);
    csv_free(&parser);
    benchmark::DoNotOptimize(cells);
  }
  require(cells == static_cast<std::size_t>(kRecordCount + 1) * 20, "not every cell was parsed");
}
BENCHMARK(BM_CsvParseFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr bench::Ratio kRatios[] = {
    {"export / load", "BM_Export", "BM_OpenRom", 5.0},
    {"import, unchanged (dry run) / load", "BM_ImportDryRun", "BM_OpenRom", 5.0},
    {"import, all changed (dry run) / load", "BM_ImportDryRunEveryRecordChanged", "BM_OpenRom", 5.0},
    {"libcsv's parse alone / load", "BM_CsvParseFloor", "BM_OpenRom"},
    {"import, unchanged (dry run) / libcsv's parse", "BM_ImportDryRun", "BM_CsvParseFloor"},
};

}  // namespace
}  // namespace quillmoor

int main(int argc, char* argv[]) {
  return quillmoor::bench::runWithRatios(argc, argv, quillmoor::kRatios, quillmoor::bench::whereTheImageLies());
}
