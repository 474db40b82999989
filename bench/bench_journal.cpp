// Speed of the journal of the image's writes: the append of one save's entry (its line written
// and flushed under the file's lock) in memory (tmpfs) and on a disk, each beside its floor, one
// write and one flush of a line of the same size into a file of the benchmark's own in the same
// place; and the reading of a journal of 10,000 save entries, as a load reads it, beside one read
// of the same file. The disk's directory is the first of $TMPDIR, /var/tmp and /tmp that is not
// in memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "app/program.h"
#include "fixtures.h"
#include "image/record_layout.h"
#include "navigation/random_pick.h"
#include "platform/posix_file_system.h"
#include "image/table_geometry.h"
#include "journal/file_journal.h"
#include "journal/journal_format.h"
#include "ratio_summary.h"

namespace quillmoor {
namespace {

using testing::require;

bool inMemory(const std::string& directory) {
  struct statfs info {};
  constexpr long kTmpfsMagic = 0x01021994;
  return ::statfs(directory.c_str(), &info) == 0 && info.f_type == kTmpfsMagic;
}

// A fresh directory under `parent`, removed with everything in it at the end of the run.
class BenchDirectory {
 public:
  explicit BenchDirectory(const std::string& parent) {
    std::string name = parent + "/quillmoor-bench-journal-XXXXXX";
    require(::mkdtemp(name.data()) != nullptr, "no directory can be made under " + parent);
    m_path = name;
  }
  ~BenchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

std::string diskParent() {
  for (const char* candidate : {static_cast<const char*>(std::getenv("TMPDIR")), "/var/tmp", "/tmp"}) {
    if (candidate != nullptr && std::filesystem::is_directory(candidate) && !inMemory(candidate)) return candidate;
  }
  require(false, "no directory on a disk: $TMPDIR, /var/tmp and /tmp are all in memory");
  return {};
}

BenchDirectory& tmpfs() {
  static BenchDirectory directory("/dev/shm");
  return directory;
}
BenchDirectory& disk() {
  static BenchDirectory directory(diskParent());
  return directory;
}

const std::string kImage = "/home/user/roms/game.sfc";

// One save's entry: one record, bytes +4 and +5 changed.
JournalEntry saveEntry(int seed) {
  JournaledRecord record{recordOffset(seed % kRecordCount), {}, {}};
  for (std::size_t i = 0; i < record.before.size(); ++i) record.before[i] = static_cast<std::uint8_t>(seed + i);
  record.after = record.before;
  record.after[3] ^= 0x5A;
  record.after[4] ^= 0xA5;
  return {JournalWrite::Save, kImage, {2049, 1311}, 1'718'000'000 + seed, std::nullopt, {record}};
}

// Appends of one save's entry into a journal that grows as a user's does, trimmed at its bounds.
void appendBenchmark(benchmark::State& state, const BenchDirectory& place) {
  const std::string directory = place.path() + "/journal-" + std::to_string(state.iterations());
  FileJournal journal(directory);
  const JournalAppend first = journal.append(saveEntry(0));
  require(std::holds_alternative<std::uint64_t>(first), "the first append failed");
  const JournalRead read = journal.entriesOf(kImage);
  require(std::holds_alternative<std::vector<StoredEntry>>(read) &&
              std::get<std::vector<StoredEntry>>(read).size() == 1 &&
              std::get<std::vector<StoredEntry>>(read)[0].entry == saveEntry(0),
          "the first append is not read back");
  int seed = 1;
  for (auto _ : state) {
    const JournalAppend appended = journal.append(saveEntry(seed++));
    require(std::holds_alternative<std::uint64_t>(appended), "an append failed");
  }
  std::filesystem::remove_all(directory);
}

// The append's floor: its line's size written once at the end of an open file, and flushed.
void floorBenchmark(benchmark::State& state, const BenchDirectory& place) {
  const std::string line = *entryLine(1, saveEntry(1));
  const std::string path = place.path() + "/floor.line";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  require(fd >= 0, "the floor's file cannot be made");
  for (auto _ : state) {
    const ssize_t written = ::write(fd, line.data(), line.size());
    const int synced = ::fsync(fd);
    require(written == static_cast<ssize_t>(line.size()) && synced == 0, "the floor's write failed");
  }
  ::close(fd);
  std::filesystem::remove(path);
}

void BM_JournalAppendTmpfs(benchmark::State& state) { appendBenchmark(state, tmpfs()); }
BENCHMARK(BM_JournalAppendTmpfs)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_AppendFloorTmpfs(benchmark::State& state) { floorBenchmark(state, tmpfs()); }
BENCHMARK(BM_AppendFloorTmpfs)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_JournalAppendDisk(benchmark::State& state) { appendBenchmark(state, disk()); }
BENCHMARK(BM_JournalAppendDisk)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_AppendFloorDisk(benchmark::State& state) { floorBenchmark(state, disk()); }
BENCHMARK(BM_AppendFloorDisk)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr int kEntries = 10'000;

// A journal of 10,000 save entries, each marked done, on the disk, made once.
const std::string& fullJournalDirectory() {
  static const std::string directory = [] {
    const std::string path = disk().path() + "/full";
    std::filesystem::create_directories(path);
    std::string text = journalHeaderLine();
    for (int id = 1; id <= kEntries; ++id) {
      text += *entryLine(static_cast<std::uint64_t>(id), saveEntry(id));
      text += *markLine(static_cast<std::uint64_t>(id), {JournalMark::Kind::Done, 0});
    }
    testing::writeText(path + "/" + journalFileName(kImage), text);
    return path;
  }();
  return directory;
}

// The reading of the whole journal of the image, as a load reads it.
void BM_JournalEntriesOf10000(benchmark::State& state) {
  FileJournal journal(fullJournalDirectory());
  std::size_t entries = 0;
  for (auto _ : state) {
    const JournalRead read = journal.entriesOf(kImage);
    require(std::holds_alternative<std::vector<StoredEntry>>(read), "the journal cannot be read");
    entries = std::get<std::vector<StoredEntry>>(read).size();
  }
  require(entries == kEntries, "the journal does not list 10,000 entries");
}
BENCHMARK(BM_JournalEntriesOf10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Its floor: the file opened, read whole in one read, and closed.
void BM_JournalReadFloor(benchmark::State& state) {
  const std::string path = fullJournalDirectory() + "/" + journalFileName(kImage);
  std::string text(std::filesystem::file_size(path), '\0');
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
    ::close(fd);
    require(got == static_cast<ssize_t>(text.size()), "the floor's read failed");
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_JournalReadFloor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// An editor with its image and names file in `place`, and its journal there too.
struct JournaledEditor {
  explicit JournaledEditor(const BenchDirectory& place)
      : romDir(place.path() + "/roms"), journal(place.path() + "/state/quillmoor") {
    std::filesystem::create_directories(romDir);
    std::filesystem::create_directories(place.path() + "/program");
    testing::writeFile(romDir + "/image.sfc", testing::makeImage());
    testing::writeText(place.path() + "/program/outside.txt", testing::namesText(kSpriteNameLines));
    program.emplace(messages, fileSystem, random, NamesFilePlaces{place.path() + "/program"}, nullptr, &journal);
  }
  std::string imagePath() const { return romDir + "/image.sfc"; }

  std::string romDir;
  FileJournal journal;
  testing::ScriptedMessages messages;
  PosixFileSystem fileSystem;
  ClockRandomSource random;
  std::optional<Program> program;
};

// A journaled save of 14 bytes of record 3 (the lock off), each save one entry and its mark;
// the journal grows as a user's does.
void journaledSaveBenchmark(benchmark::State& state, const BenchDirectory& place) {
  JournaledEditor editor(place);
  Program& program = *editor.program;
  program.loadImage(editor.romDir, "image.sfc");
  MainWindow& window = program.mainWindow;
  window.safetyLockItem.userChoose();
  window.recordSelector.setPosition(3);
  require(editor.messages.shown.empty() && bytesToWrite(false, window.typeSelector.position()).size() == 14,
          "the record does not make a save of 14 bytes");
  const std::vector<std::uint8_t> before = testing::readFile(editor.imagePath());
  const auto entries = [&editor] {
    const JournalRead read = editor.journal.entriesOf(editor.imagePath());
    require(std::holds_alternative<std::vector<StoredEntry>>(read), "the journal cannot be read");
    return std::get<std::vector<StoredEntry>>(read).size();
  };
  const std::size_t journaled = entries();
  window.saveButton.userPress();
  require(editor.messages.shown.empty(), "the save showed a message box");
  require(entries() == journaled + 1, "the save was not journaled");
  for (auto _ : state) {
    window.saveButton.userPress();
  }
  require(editor.messages.shown.empty(), "a timed save showed a message box");
  require(testing::readFile(editor.imagePath()) == before, "the saves changed the image");
}

// Its floor: the journal's line of one save written and flushed, then the image opened, the
// record's 17 bytes written in one write, flushed and the image closed.
void journaledSaveFloor(benchmark::State& state, const BenchDirectory& place) {
  const std::string line = *entryLine(1, saveEntry(1));
  const std::string journalPath = place.path() + "/floor.journal";
  const std::string imagePath = place.path() + "/floor.sfc";
  testing::writeFile(imagePath, testing::makeImage());
  const RecordBytes record{};
  const int journal = ::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  require(journal >= 0, "the floor's journal cannot be made");
  for (auto _ : state) {
    const ssize_t logged = ::write(journal, line.data(), line.size());
    const int loggedSynced = ::fsync(journal);
    const int fd = ::open(imagePath.c_str(), O_WRONLY | O_CLOEXEC);
    const ssize_t written = ::pwrite(fd, record.data(), record.size(), recordOffset(3));
    const int synced = ::fsync(fd);
    ::close(fd);
    require(logged == static_cast<ssize_t>(line.size()) && loggedSynced == 0 && written == kRecordSize && synced == 0,
            "the floor's writes failed");
  }
  ::close(journal);
  std::filesystem::remove(journalPath);
  std::filesystem::remove(imagePath);
}

void BM_JournaledSaveTmpfs(benchmark::State& state) { journaledSaveBenchmark(state, tmpfs()); }
BENCHMARK(BM_JournaledSaveTmpfs)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_JournaledSaveFloorTmpfs(benchmark::State& state) { journaledSaveFloor(state, tmpfs()); }
BENCHMARK(BM_JournaledSaveFloorTmpfs)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_JournaledSaveDisk(benchmark::State& state) { journaledSaveBenchmark(state, disk()); }
BENCHMARK(BM_JournaledSaveDisk)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
void BM_JournaledSaveFloorDisk(benchmark::State& state) { journaledSaveFloor(state, disk()); }
BENCHMARK(BM_JournaledSaveFloorDisk)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole load of an image whose journal holds 10,000 entries, marked done: the load reads them
// all to find a write cut off and to tell whether Undo Last Save has one to take back.
void BM_LoadWithJournalOf10000(benchmark::State& state) {
  static BenchDirectory place(disk().path());
  static JournaledEditor* editor = [] {
    auto* made = new JournaledEditor(place);
    std::string text = journalHeaderLine();
    JournalEntry entry = saveEntry(0);
    entry.imagePath = made->imagePath();
    for (int id = 1; id <= kEntries; ++id) {
      entry.records.front().offset = recordOffset(id % kRecordCount);
      text += *entryLine(static_cast<std::uint64_t>(id), entry);
      text += *markLine(static_cast<std::uint64_t>(id), {JournalMark::Kind::Done, 0});
    }
    std::filesystem::create_directories(place.path() + "/state/quillmoor");
    testing::writeText(place.path() + "/state/quillmoor/" + journalFileName(made->imagePath()), text);
    return made;
  }();
  Program& program = *editor->program;
  for (auto _ : state) {
    program.loadImage(editor->romDir, "image.sfc");
  }
  require(editor->messages.shown.empty(), "the load showed a message box");
  require(program.mainWindow.undoItem.enabled(), "the load found no save to take back");
}
BENCHMARK(BM_LoadWithJournalOf10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr bench::Ratio kRatios[] = {
    {"journaled save of 14 bytes on tmpfs / one write + fsync of the entry, one of the record",
     "BM_JournaledSaveTmpfs", "BM_JournaledSaveFloorTmpfs", 3},
    {"journaled save of 14 bytes on disk / one write + fsync of the entry, one of the record", "BM_JournaledSaveDisk",
     "BM_JournaledSaveFloorDisk", 3},
    {"load with a journal of 10,000 entries / the reading of the journal", "BM_LoadWithJournalOf10000",
     "BM_JournalEntriesOf10000", 0, 16'000},
    {"append on tmpfs / one write + fsync of its line", "BM_JournalAppendTmpfs", "BM_AppendFloorTmpfs", 3},
    {"append on disk / one write + fsync of its line", "BM_JournalAppendDisk", "BM_AppendFloorDisk", 3},
    {"entriesOf, 10,000 entries / one read of the file", "BM_JournalEntriesOf10000", "BM_JournalReadFloor", 0, 16'000},
};

}  // namespace
}  // namespace quillmoor

int main(int argc, char* argv[]) {
  const std::string note =
      "the journal in memory in " + quillmoor::tmpfs().path() + ", on a disk in " + quillmoor::disk().path();
  return quillmoor::bench::runWithRatios(argc, argv, quillmoor::kRatios, note);
}
