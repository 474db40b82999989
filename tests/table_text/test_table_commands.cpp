// export, import and diff as the command line runs them: real files in a temporary directory,
// the file that the import writes watched through its seam, every message and status checked,
// the image's bytes checked byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures.h"
#include "image/table_geometry.h"
#include "loading/names_file.h"
#include "table_text/table_commands.h"
#include "table_text/table_export.h"

namespace quillmoor::testing {
namespace {

namespace fs = std::filesystem;

// What one run of a command gave: its exit status and the text of its two output streams, kept
// apart so that a test can show that a message went to the right one.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The calls of the file that the import writes, as its seam sees them: each write's offset
// kept; `fault` decides what each call gives.
struct WatchedFile {
  std::vector<std::int64_t> writes;
  std::function<FileFault(FileCall call, std::int64_t offset)> fault;
  int flushes = 0;
  FileFaults seam() {
    return [this](FileCall call, std::int64_t offset) {
      // Noted before `fault` is asked, so a write that is then made to fail is in the list too,
      // and so are the writes that put bytes back.
      if (call == FileCall::Write) writes.push_back(offset);
      if (call == FileCall::Flush) ++flushes;
      // With no `fault` set, a default FileFault lets the call go through as it is, so the plain
      // tests watch real writes.
      return fault ? fault(call, offset) : FileFault{};
    };
  }
};

// GoogleTest builds a new fixture for each test, so each starts with a fresh image and a names
// file of 928 lines. Sprite n is named by line n + 2: -1 is name1 and 926 is name928, which makes
// 927 the first number without a name.
class TableCommands : public ::testing::Test {
 protected:
  TableCommands() {
    writeFile(image, makeImage());
    writeText(files.namesPath(), namesText(928));
  }

  // Runs the command in this process, with string streams in place of the terminal. The seam is
  // passed by pointer, so `faults` has to live until the command returns. A command that reads "-"
  // needs a descriptor in `standardInput`; the others leave it at -1.
  Outcome run(const TableCommand& command, int standardInput = -1) {
    std::ostringstream out;
    std::ostringstream err;
    const FileFaults faults = watched.seam();
    const int status = runTableCommand(command, files.namesPath().string(), &faults, out, err, standardInput);
    return {status, out.str(), err.str()};
  }

  // Runs the command with `text` on its standard input, through a pipe.
  Outcome runWithInput(const TableCommand& command, const std::string& text) {
    // The pipe is a local of this call, so its read end stays open until the command has finished
    // with it.
    const FilledPipe input(text);
    return run(command, input.readEnd());
  }

  // These three helpers fill TableCommand by position, so a change in the order of its fields has
  // to be followed here. With no `output` the export goes to standard output.
  static TableCommand exportOf(const fs::path& path, std::optional<std::string> output = std::nullopt) {
    return {TableCommand::Kind::Export, path.string(), "", std::move(output), false, false};
  }
  // The safety lock is on unless `unlocked` is given, so a test that changes a locked field has to
  // pass true as the last argument.
  static TableCommand importOf(const fs::path& path, const fs::path& file, bool dryRun = false, bool unlocked = false) {
    return {TableCommand::Kind::Import, path.string(), file.string(), std::nullopt, dryRun, unlocked};
  }
  static TableCommand diffOf(const fs::path& a, const fs::path& b,
                             TableCommand::DiffForm form = TableCommand::DiffForm::Fields) {
    return {TableCommand::Kind::Diff, a.string(), b.string(), std::nullopt, false, false, form};
  }

  // The text the export should give for the image as it is at the time of the call. It comes from
  // the same tableAsCsv that the library offers, so comparing with it shows that the right bytes
  // reach the right place, not that the format is right. The names file must still be there:
  // without a list of names std::get throws.
  std::string expectedCsv() const {
    const std::vector<std::uint8_t> bytes = readImage(image);
    const auto names = readNamesFile(files.namesPath().string());
    return tableAsCsv(std::span(bytes).subspan(kTableOffset, kTableBytes), std::get<std::vector<std::string>>(names));
  }

  // The image's bytes and modification time now, to show that nothing touched it.
  struct Untouched {
    std::vector<std::uint8_t> bytes;
    fs::file_time_type time;
  };
  // Also changes the file: it sets the modification time back by a day. A later write of the very
  // same bytes would then still show as a new time, even where the clock of the file system is
  // coarse. Take it after the test's own last write to the image.
  Untouched untouched() {
    const fs::file_time_type old = fs::last_write_time(image) - std::chrono::hours(24);
    fs::last_write_time(image, old);
    return {readImage(image), old};
  }
  // Both checks are needed: the bytes alone would miss a rewrite with equal content, which the
  // time gives away.
  void expectUntouched(const Untouched& before) {
    EXPECT_EQ(readImage(image), before.bytes);
    EXPECT_EQ(fs::last_write_time(image), before.time);
  }

  // The order of these members matters: `image` is made from `files` and `quoted` from `image`,
  // and members are initialised in the order they are declared. `quoted` is the path as messages
  // show it.
  EditorFiles files;
  fs::path image = files.imagePath();
  std::string quoted = "'" + image.string() + "'";
  WatchedFile watched;
};

TEST_F(TableCommands, ExportWritesTheTableToStandardOutputOrToTheFile) {
  const Outcome toOut = run(exportOf(image));
  EXPECT_EQ(toOut.status, 0);
  EXPECT_EQ(toOut.err, "");
  EXPECT_EQ(toOut.out, expectedCsv());

  const fs::path output = files.dir / "table.csv";
  writeText(output, std::string(400000, 'x'));  // longer than the table's text: cut, then written
  const Outcome toFile = run(exportOf(image, output.string()));
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out + toFile.err, "");
  // Read back as raw bytes, so a leftover of the old content or a changed line end would fail the
  // comparison.
  const std::vector<std::uint8_t> written = readImage(output);
  EXPECT_EQ(std::string(written.begin(), written.end()), expectedCsv());
}

TEST_F(TableCommands, ExportNeverWritesOverTheImage) {
  fs::create_symlink(image, files.dir / "link.sfc");
  fs::create_hard_link(image, files.dir / "hard.sfc");
  // Three paths to one file: its own name, a symbolic link and a hard link. Comparing paths as
  // text would catch only the first, and resolving links only the first two, so the refusal has to
  // rest on which file it is. The message names the path as it was given.
  for (const fs::path& output : {image, files.dir / "link.sfc", files.dir / "hard.sfc"}) {
    SCOPED_TRACE(output.string());
    // Taken anew for each path, since the call itself moves the modification time back another
    // day.
    const Untouched before = untouched();
    const Outcome refused = run(exportOf(image, output.string()));
    EXPECT_EQ(refused.status, kExitTableTrouble);
    EXPECT_EQ(refused.err, "quillmoor: '" + output.string() + "' is the image itself; nothing was written.\n");
    expectUntouched(before);
  }
}

TEST_F(TableCommands, ExportThatCannotReadOrWriteSaysWhyAndPrintsNothing) {
  writeFile(files.imagePath("short.sfc"), std::vector<std::uint8_t>(100, 0));
  std::vector<std::uint8_t> unlisted = makeImage();
  // Sprite 927 is one past the last that the 928 names cover. Record 3 lies at F8B96 + 3 * 17
  // bytes = F8BC9, the offset the message gives.
  setRecord(unlisted, 3, makeRecord(1, 927, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  writeFile(files.imagePath("unlisted.sfc"), unlisted);
  const std::string dir = files.romDir.string();
  const struct {
    const char* edge;
    TableCommand command;
    std::string err;
  } rows[] = {
      {"no image", exportOf(files.imagePath("gone.sfc")),
       "quillmoor: '" + dir + "/gone.sfc' cannot be opened for reading: No such file or directory.\n"},
      {"an image too short", exportOf(files.imagePath("short.sfc")),
       "quillmoor: '" + dir +
           "/short.sfc' is too short to hold the entity table: it holds 100 bytes, and the table ends at byte " +
           std::to_string(kMinimumImageSize) + ".\n"},
      {"a sprite no line names", exportOf(files.imagePath("unlisted.sfc")),
       "quillmoor: The record at offset F8BC9 of '" + dir +
           "/unlisted.sfc' has sprite number 927, outside -1 to 926. Nothing was exported.\n"},
      {"an output in no directory", exportOf(image, (files.dir / "none" / "t.csv").string()),
       "quillmoor: '" + (files.dir / "none" / "t.csv").string() +
           "' cannot be opened for writing: No such file or directory.\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    const Outcome failed = run(row.command);
    EXPECT_EQ(failed.status, kExitTableTrouble);
    // Empty output matters most for the unnamed sprite: the rows before record 3 could have been
    // printed, but nothing may come out until the whole table is known to be good.
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, row.err);
  }
  // Removed only after the rows above, which need the names to reach their own errors. An export
  // cannot do without the file, whereas a diff goes on with a warning.
  fs::remove(files.namesPath());
  const Outcome noNames = run(exportOf(image));
  EXPECT_EQ(noNames.status, kExitTableTrouble);
  EXPECT_EQ(noNames.err, "quillmoor: The sprite-name file " + files.namesPath().string() +
                             " cannot be read: No such file or directory.\n");
}

TEST_F(TableCommands, AnUnchangedExportImportedAgainWritesNothingAndLeavesTheImageAlone) {
  const fs::path csv = files.dir / "table.csv";
  ASSERT_EQ(run(exportOf(image, csv.string())).status, 0);
  const Untouched before = untouched();
  for (const bool dryRun : {false, true}) {
    SCOPED_TRACE(dryRun ? "dry run" : "import");
    // The lock is on here, though the export also fills locked fields, such as the Item # of
    // record 2, which is an Object. A cell that equals what the record holds must therefore pass
    // as no change.
    const Outcome again = run(importOf(image, csv, dryRun));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.out, (dryRun ? "No record would change in " : "No record changed in ") + quoted + ".\n");
  }
  // `watched` is not reset between the two runs, so this covers the real import and the dry run
  // together.
  EXPECT_TRUE(watched.writes.empty());
  expectUntouched(before);
}

TEST_F(TableCommands, ImportWritesTheChangedBytesOfEachChangedRecordAndNothingElse) {
  const fs::path csv = files.dir / "edits.csv";
  // The rows are out of table order and name only some of the columns. An empty cell leaves its
  // field alone: record 900 keeps its direction and record 3 its move. The row for record 5 gives
  // the value already there, so the count is 2 and not 3.
  writeText(csv, "Position,Move #,Dir?\n900,1,\n3,,Up\n5,5,\n");  // record 3 faces left, 5 has move 5
  const Outcome imported = run(importOf(image, csv));
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(imported.out, "2 records changed in " + quoted + ".\n");
  std::vector<std::uint8_t> expected = makeImage();
  // Messages and column names count a record's bytes from 1, while offsets count from 0: byte +4
  // is at recordOffset + 3.
  expected[static_cast<std::size_t>(recordOffset(3)) + 3] = 0x00;  // +4, Dir? Up
  expected[static_cast<std::size_t>(recordOffset(900)) + 4] = 1;   // +5, Move #
  EXPECT_EQ(readFile(image), expected);
  // Each offset is that of the changed byte and not of the record's start, so the bytes around it
  // are not written again with old values.
  EXPECT_EQ(watched.writes, (std::vector<std::int64_t>{recordOffset(3) + 3, recordOffset(900) + 4}))
      << "one write call a record, in table order";
}

TEST_F(TableCommands, ADryRunPrintsWhatWouldChangeFieldByFieldAndWritesNothing) {
  const fs::path csv = files.dir / "edits.csv";
  writeText(csv, "Position,Move #,Type,Sprite #\n3,77,Item,\n1581,,,-1\n");
  const Untouched before = untouched();
  const Outcome dry = run(importOf(image, csv, true));
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.err, "");
  // makeImage: record 3 a Person with move 3; record 1581 sprite 681
  EXPECT_EQ(dry.out,
            "Record 3 at offset F8BC9:\n"
            "  Move #: 3 -> 77\n"
            "  Type: Person -> Item\n"
            "Record 1581 at offset FF493:\n"
            "  Sprite #: 681 (name683) -> -1 (name1)\n"
            "2 records would change in " +
                quoted + "; nothing was written (--dry-run).\n");
  EXPECT_TRUE(watched.writes.empty());
  expectUntouched(before);
}

// The import writes the records in table order, and when one fails it writes the old bytes back
// into those before it. Each row makes one call fail, then checks the message against the bytes
// that are really in the file, since a user has only the message to go by.
TEST_F(TableCommands, AWriteThatFailsPutsBackTheRecordsWrittenBeforeItAndTellsWhatTheImageHolds) {
  const fs::path csv = files.dir / "edits.csv";
  // 90 is not the move of any of the four records, so each row is a change and each record gets a
  // write of one byte at its move.
  writeText(csv, "Position,Move #\n0,90\n1,90\n2,90\n3,90\n");
  const auto moveOf = [](int record) { return recordOffset(record) + 4; };  // byte +5
  const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
  const std::string fullText = full.message();
  const struct {
    const char* edge;
    // The rows give a plain error code, which converts to the FileFault that `watched.fault`
    // returns.
    std::function<std::error_code(FileCall, std::int64_t)> fault;
    std::vector<int> stillNew;  // the records that hold move 90 afterwards
    std::string told;
  } rows[] = {
      {"the first record's write",
       [&](FileCall call, std::int64_t at) {
         return call == FileCall::Write && at == moveOf(0) ? full : std::error_code{};
       },
       {},
       "Byte +5 of the record at offset F8B96 could not be written to " + quoted + ": " + fullText +
           ". No record was changed."},
      {"the third record's write",
       [&](FileCall call, std::int64_t at) {
         return call == FileCall::Write && at == moveOf(2) ? full : std::error_code{};
       },
       {},
       "Byte +5 of the record at offset F8BB8 could not be written to " + quoted + ": " + fullText +
           ". The records at offsets F8B96 and F8BA7 were written and put back: no record was changed."},
      {"the last record's write and the first's put-back",
       [&, seen = 0](FileCall call, std::int64_t at) mutable {
         // Record 0's move is written twice: once by the import and once when it is put back.
         // `seen` counts the writes at that offset, so the first goes through and the second
         // fails. Record 3's write fails and starts the putting back, which works for records 1
         // and 2; only record 0 is left with 90.
         if (call != FileCall::Write) return std::error_code{};
         if (at == moveOf(3) || (at == moveOf(0) && ++seen == 2)) return full;
         return std::error_code{};
       },
       {0},
       "Byte +5 of the record at offset F8BC9 could not be written to " + quoted + ": " + fullText +
           ". The records at offsets F8BA7 and F8BB8 were written and put back.\nquillmoor: The record at offset "
           "F8B96: Byte +5 holds the new value: it could not be put back."},
      {"the flush after the writes",
       [](FileCall call, std::int64_t) {
         // By now the four writes have gone through, so nothing is put back: the image holds the
         // new values, and the message says only that they may not be saved.
         return call == FileCall::Flush ? std::make_error_code(std::errc::io_error) : std::error_code{};
       },
       {0, 1, 2, 3},
       "4 records were written to " + quoted + ", but they could not be flushed to the disk: " +
           std::make_error_code(std::errc::io_error).message() + ". They may not be saved."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    // A row can leave new values in the image, so the next one starts from a fresh image and an
    // empty record of calls.
    writeFile(image, makeImage());
    watched = WatchedFile{};
    watched.fault = row.fault;
    const Outcome failed = run(importOf(image, csv));
    EXPECT_EQ(failed.status, kExitTableTrouble);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "quillmoor: " + row.told + "\n");
    std::vector<std::uint8_t> expected = makeImage();
    for (const int record : row.stillNew) expected[static_cast<std::size_t>(moveOf(record))] = 90;
    EXPECT_EQ(readFile(image), expected);
  }
}

// Each record's write of the import writes one byte of its run of two, and the call after it
// fails, for each record: every byte written goes back (the short write's too), the report says
// exactly that, and the put-back is flushed.
TEST_F(TableCommands, AShortWriteThenAnErrorAtAnyRecordLeavesNoRecordChanged) {
  const fs::path csv = files.dir / "edits.csv";
  // Bytes +11 and +12 are neighbours and both change, so they go out as a run of two in one write,
  // which can be cut in half.
  writeText(csv, "Position,\"Text Pointer, byte +11\",\"Text Pointer, byte +12\"\n0,CD,AB\n1,CD,AB\n2,CD,AB\n");
  const std::string offsets[] = {"F8B96", "F8BA7", "F8BB8"};
  // The record whose write was cut short is in the list as well: one of its bytes did reach the
  // file, so it too has to be put back.
  const std::string putBack[] = {"The record at offset F8B96 was", "The records at offsets F8B96 and F8BA7 were",
                                 "The records at offsets F8B96, F8BA7 and F8BB8 were"};
  for (int record = 0; record < 3; ++record) {
    SCOPED_TRACE("record " + std::to_string(record) + "'s write is short");
    writeFile(image, makeImage());
    watched = WatchedFile{};
    int seen = 0;
    watched.fault = [&](FileCall kind, std::int64_t) -> FileFault {
      if (kind != FileCall::Write) return {};
      ++seen;
      FileFault fault;
      // Write calls are counted from 1. For record 1, call 1 writes record 0 in full, call 2
      // writes one byte of record 1, and call 3, which should write the other byte, fails. The
      // calls after that put the old bytes back and go through.
      if (seen == record + 1) fault.writesAtMost = 1;
      if (seen == record + 2) fault.error = std::make_error_code(std::errc::io_error);
      return fault;
    };
    const Outcome failed = run(importOf(image, csv));
    EXPECT_EQ(failed.status, kExitTableTrouble);
    EXPECT_EQ(failed.err, "quillmoor: Bytes +11 and +12 of the record at offset " + offsets[record] +
                              " could not be written to " + quoted + ": Input/output error. " + putBack[record] +
                              " written and put back: no record was changed.\n");
    EXPECT_EQ(readFile(image), makeImage());
    // The import stops before its own flush, so the one flush counted is the one after the bytes
    // were put back. Without it, the disk might keep the half-written state.
    EXPECT_EQ(watched.flushes, 1) << "the put-back flushed";
  }
}

// Another program at work between the import's read of the image and its writes: the seam
// runs it just before the call named.
TEST_F(TableCommands, ImportWritesOnlyIntoTheFileItReadAsItReadIt) {
  const fs::path csv = files.dir / "edits.csv";
  writeText(csv, "Position,Move #\n0,90\n2,90\n");
  const std::vector<std::uint8_t> original = makeImage();
  std::vector<std::uint8_t> theirs = original;
  // Byte +11 is not the field that the CSV edits, which is the move at byte +5. The change must
  // still be noticed, so the record has to be compared as a whole.
  theirs[static_cast<std::size_t>(recordOffset(2)) + 10] = 0x44;  // record 2's +11
  const std::string dir = files.romDir.string();
  const struct {
    const char* edge;
    FileCall before;
    int nth;  // of those calls
    std::function<void()> otherProgram;
    std::vector<std::uint8_t> expected;  // the image at the path afterwards
    std::string told;
  } rows[] = {
      {"a file renamed over the image", FileCall::Open, 1, [&] { replaceFile(image, theirs); }, theirs,
       quoted + " was replaced by another file after the import read it. No record was changed."},
      {"the image cut short", FileCall::Open, 1, [&] { fs::resize_file(image, 100); },
       std::vector<std::uint8_t>(original.begin(), original.begin() + 100),
       quoted + " is too short to hold the entity table: it holds 100 bytes, and the table ends at byte " +
           std::to_string(kMinimumImageSize) + ". No record was changed."},
      {"the image deleted",
       FileCall::Open,
       1,
       [&] { fs::remove(image); },
       {},
       quoted + " cannot be opened for writing: No such file or directory. No record was changed."},
      {"the second record changed after the first was written", FileCall::Read, 2,
       [&] { writeInPlace(image, static_cast<std::size_t>(recordOffset(2)) + 10, {0x44}); }, theirs,
       "Another program changed the record at offset F8BB8 of " + quoted +
           " after the import read it. The record at offset F8B96 was written and put back: no record was changed."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    writeFile(image, makeImage());
    watched = WatchedFile{};
    int seen = 0;
    watched.fault = [&](FileCall call, std::int64_t) {
      // `seen` grows only on calls of the kind named, because the comparison before it is made
      // first. The other program thus runs once, at the nth such call.
      if (call == row.before && ++seen == row.nth) row.otherProgram();
      return std::error_code{};
    };
    const Outcome refused = run(importOf(image, csv));
    EXPECT_EQ(refused.status, kExitTableTrouble);
    EXPECT_EQ(refused.err, "quillmoor: " + row.told + "\n");
    EXPECT_EQ(fs::exists(image) ? readFile(image) : std::vector<std::uint8_t>{}, row.expected);
  }
}

TEST_F(TableCommands, BadCellsAreToldAsFileLineColumnAndNothingIsWritten) {
  const fs::path csv = files.dir / "bad\x1B[2Jcells.csv";  // a name that would clear the terminal
  writeText(csv, "Position,Move #,Item #\n0,256,\n1,1,\n2,,5\n");
  const Untouched before = untouched();
  const Outcome bad = run(importOf(image, csv));
  EXPECT_EQ(bad.status, kExitTableTrouble);
  EXPECT_EQ(bad.out, "");
  // The escape character is shown as the four characters \x1B, so the terminal prints the name and
  // does not obey it.
  const std::string shown = files.dir.str() + "/bad\\x1B[2Jcells.csv";
  EXPECT_EQ(bad.err, shown + ":2:2: Move # takes a whole number from 0 to 255, not '256'\n" + shown +
                         ":4:3: Item # changes only in an Item record while the safety lock is on: give --unlocked "
                         "to change it\n"
                         "quillmoor: '" +
                         shown + "' has 2 errors; nothing was written to " + quoted + ".\n");
  EXPECT_TRUE(watched.writes.empty());
  expectUntouched(before);

  const Outcome unlocked = run(importOf(image, files.dir / "none.csv", false, true));
  EXPECT_EQ(unlocked.status, kExitTableTrouble);
  EXPECT_EQ(unlocked.err,
            "quillmoor: '" + (files.dir / "none.csv").string() + "' cannot be read: No such file or directory.\n");
}

TEST_F(TableCommands, DiffExitsWithZeroForTheSameTablesOneWhenTheyDifferAndTwoOnTrouble) {
  std::vector<std::uint8_t> otherBytes = makeImage();
  // 0x80 is told as 128: moves are shown as unsigned numbers.
  otherBytes[static_cast<std::size_t>(recordOffset(2)) + 4] = 0x80;  // record 2's move
  // Byte 0 lies before the table and must not show in the report, which names record 2 alone.
  otherBytes[0] ^= 0xFF;                                             // outside the table
  const fs::path other = files.imagePath("other.sfc");
  writeFile(other, otherBytes);
  const fs::path copy = files.imagePath("copy.sfc");
  std::vector<std::uint8_t> copyBytes = makeImage();
  copyBytes.back() ^= 0xFF;  // differs only outside the table
  writeFile(copy, copyBytes);
  writeFile(files.imagePath("short.sfc"), std::vector<std::uint8_t>(100, 0));
  const std::string dir = files.romDir.string();
  const struct {
    const char* edge;
    fs::path a;
    fs::path b;
    int status;
    std::string out;
    std::string err;
  } rows[] = {
      {"the same file", image, image, 0, "", ""},
      {"the same table", image, copy, 0, "", ""},
      {"a record differs", image, other, kExitTablesDiffer, "Record 2 at offset F8BB8:\n  Move #: 2 -> 128\n", ""},
      {"B missing", image, files.imagePath("gone.sfc"), kExitDiffTrouble, "",
       "quillmoor: '" + dir + "/gone.sfc' cannot be opened for reading: No such file or directory.\n"},
      {"A too short", files.imagePath("short.sfc"), image, kExitDiffTrouble, "",
       "quillmoor: '" + dir +
           "/short.sfc' is too short to hold the entity table: it holds 100 bytes, and the table ends at byte " +
           std::to_string(kMinimumImageSize) + ".\n"},
      {"A a directory", files.romDir, image, kExitDiffTrouble, "",
       "quillmoor: '" + dir + "' cannot be opened for reading: Is a directory.\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.edge);
    const Outcome diff = run(diffOf(row.a, row.b));
    EXPECT_EQ(diff.status, row.status);
    EXPECT_EQ(diff.out, row.out);
    EXPECT_EQ(diff.err, row.err);
  }
  // The rows above compare with the constants; these two lines fix the numbers themselves, which
  // scripts that call the command may test, as they do with the diff tool.
  EXPECT_EQ(kExitTablesDiffer, 1);
  EXPECT_EQ(kExitDiffTrouble, 2);
}

TEST_F(TableCommands, FileNamesInMessagesHaveTheirControlCharactersEscaped) {
  const fs::path odd = files.romDir / "two\nlines\x1B]0;title\x07.sfc";
  const Outcome missing = run(exportOf(odd));
  EXPECT_EQ(missing.err, "quillmoor: '" + files.romDir.string() +
                             "/two\\nlines\\x1B]0;title\\x07.sfc' cannot be opened for reading: No such file or "
                             "directory.\n");
  // The one line break is the message's own last character; the one in the file name was turned
  // into a backslash and an n.
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << "one line";
}

TEST_F(TableCommands, ADashIsStandardInputAndStandardOutputAndMessagesNameThemSo) {
  // The CSV from a pipe: written as from a file.
  const Outcome imported = runWithInput(importOf(image, "-"), "Position,Move #\n900,1\n");
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(imported.out, "1 record changed in " + quoted + ".\n");
  std::vector<std::uint8_t> expected = makeImage();
  expected[static_cast<std::size_t>(recordOffset(900)) + 4] = 1;
  EXPECT_EQ(readFile(image), expected);

  const Outcome bad = runWithInput(importOf(image, "-"), "Position,Move #\n1,256\n");
  EXPECT_EQ(bad.status, kExitTableTrouble);
  EXPECT_EQ(bad.err, "standard input:2:2: Move # takes a whole number from 0 to 255, not '256'\n"
                     "quillmoor: standard input has 1 error; nothing was written to " +
                         quoted + ".\n");
  // The refused import left the image as the import before it did, with move 1 in record 900.
  EXPECT_EQ(readFile(image), expected);

  // A named pipe is read as it comes, as any other file that is not a regular one.
  const fs::path fifo = files.dir / "edits.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a named pipe for writing waits until someone opens it for reading, so the writer needs
  // a thread of its own while the import runs here. A move of 2 differs from the 1 written above,
  // so one change is counted.
  std::thread writer([&] { writeText(fifo, "Position,Move #\n900,2\n"); });
  const Outcome fromFifo = run(importOf(image, fifo));
  writer.join();
  EXPECT_EQ(fromFifo.out + fromFifo.err, "1 record changed in " + quoted + ".\n");

  // The export: "-o -" is standard output; an image "-" is read from standard input, as a file
  // or through a pipe.
  writeFile(image, makeImage());
  EXPECT_EQ(run(exportOf(image, "-")).out, expectedCsv());
  // A descriptor of a regular file, as the shell gives for "< game.sfc"; the pipe further down
  // gives the same bytes without a size or a way to seek.
  const int imageFile = ::open(image.c_str(), O_RDONLY);
  const Outcome fromInput = run(exportOf("-"), imageFile);
  ::close(imageFile);
  EXPECT_EQ(fromInput.status, 0);
  EXPECT_EQ(fromInput.out, expectedCsv());
  const std::vector<std::uint8_t> bytes = makeImage();
  // The table starts more than a million bytes into the image, far more than a pipe commonly
  // holds, so the reader has to go on until the end of input and not stop at the first short read.
  EXPECT_EQ(runWithInput(exportOf("-"), std::string(bytes.begin(), bytes.end())).out, expectedCsv());
  const Outcome shortInput = runWithInput(exportOf("-"), "not an image");
  EXPECT_EQ(shortInput.status, kExitTableTrouble);
  EXPECT_EQ(shortInput.err, "quillmoor: standard input is too short to hold the entity table: it holds 12 bytes, "
                            "and the table ends at byte " +
                                std::to_string(kMinimumImageSize) + ".\n");
  // Here the image stands where the CSV file should be, yet the message is about the "-": the
  // refusal comes before any complaint about the rows.
  const Outcome intoInput = runWithInput(importOf("-", image), "");
  EXPECT_EQ(intoInput.status, kExitTableTrouble);
  EXPECT_EQ(intoInput.err,
            "quillmoor: an import writes into its IMAGE, which cannot be standard input; nothing was written.\n");
}

TEST_F(TableCommands, TellsTheFirstHundredErrorsAndHowManyMore) {
  std::string csv = "Position,Move #\n";
  for (int row = 0; row < 150; ++row) csv += "0,1\n";  // 149 rows too many for record 0
  const Outcome bad = runWithInput(importOf(image, "-"), csv);
  EXPECT_EQ(bad.status, kExitTableTrouble);
  std::vector<std::string> lines;
  std::istringstream err(bad.err);
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 102u);
  EXPECT_EQ(lines[0], "standard input:3:1: record 0 has a row already, at line 2");
  EXPECT_EQ(lines[99], "standard input:102:1: record 0 has a row already, at line 2");
  EXPECT_EQ(lines[100], "... and 49 more errors");
  EXPECT_EQ(lines[101], "quillmoor: standard input has 149 errors; nothing was written to " + quoted + ".");
}

TEST_F(TableCommands, DiffTellsInOneLineOrAsRowsThatAnImportCarriesOver) {
  std::vector<std::uint8_t> newBytes = makeImage();
  // The record becomes a Person facing right, with zeros for its event flag and item. Text pointer
  // 1, 2, 3 and the last bytes 4, 5, 6 are what record 2 held before, so they do not show as
  // differences.
  setRecord(newBytes, 2, makeRecord(1, 40, 2, 9, 0, 0, 1, 2, 3, 0, 4, 5, 6));  // sprite 2 -> 40, move 2 -> 9
  newBytes[static_cast<std::size_t>(recordOffset(2)) + 5] = 0x66;              // byte +6 as it was
  const fs::path newer = files.imagePath("new.sfc");
  writeFile(newer, newBytes);
  // makeImage: record 2 an Object, sprite 2 (name4), facing down, move 2; the names file's line
  // n is "name<n>".
  const Outcome fields = run(diffOf(image, newer));
  EXPECT_EQ(fields.status, kExitTablesDiffer);
  EXPECT_EQ(fields.out,
            "Record 2 at offset F8BB8:\n"
            "  Sprite #: 2 (name4) -> 40 (name42)\n"
            "  Move #: 2 -> 9\n"
            "  Dir?: Down -> Right\n"
            "  Type: Object -> Person\n"
            "  Item #: 2 -> 0\n"
            "  Event Flag, byte +7: 2 -> 0\n"
            "  Event Flag, byte +8: 2 -> 0\n");
  const Outcome brief = run(diffOf(image, newer, TableCommand::DiffForm::Brief));
  EXPECT_EQ(brief.status, kExitTablesDiffer);
  EXPECT_EQ(brief.out, "The tables of " + quoted + " and '" + newer.string() + "' differ in 1 record.\n");
  EXPECT_EQ(run(diffOf(image, image, TableCommand::DiffForm::Brief)).out, "");

  const Outcome rows = run(diffOf(image, newer, TableCommand::DiffForm::Csv));
  EXPECT_EQ(rows.status, kExitTablesDiffer);
  EXPECT_EQ(rows.err, "");
  const std::string header = rows.out.substr(0, rows.out.find('\n') + 1);
  EXPECT_EQ(header, expectedCsv().substr(0, expectedCsv().find('\n') + 1)) << "the export's columns";
  EXPECT_EQ(rows.out.substr(header.size()),
            "2,F8BB8,name42,40,,,,9,Right,Person,0,,,,0,0,,,,03 02 00 04 02 66 02 02 99 01 02 03 DD 02 04 05 06\n");
  const Outcome same = run(diffOf(image, image, TableCommand::DiffForm::Csv));
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, header) << "the header alone";

  // The rows, imported into a copy of the first image, make it the second, byte for byte; into
  // an image whose record changed meanwhile, they are refused and nothing is written.
  const fs::path third = files.imagePath("third.sfc");
  writeFile(third, makeImage());
  // Unlocked, because the row sets the Item # of a record that is not an Item.
  const Outcome patched = runWithInput(importOf(third, "-", false, true), rows.out);
  EXPECT_EQ(patched.err, "");
  EXPECT_EQ(readFile(third), newBytes);
  std::vector<std::uint8_t> changed = makeImage();
  // The row does not change this byte, but its Bytes cell has 03 there, so the import is refused
  // at column 20, the Bytes column.
  changed[static_cast<std::size_t>(recordOffset(2)) + 11] = 0x77;  // record 2's text pointer +12
  writeFile(third, changed);
  const Outcome refused = runWithInput(importOf(third, "-", false, true), rows.out);
  EXPECT_EQ(refused.status, kExitTableTrouble);
  EXPECT_NE(refused.err.find("standard input:2:20: Bytes is not what the record holds"), std::string::npos);
  EXPECT_EQ(readFile(third), changed);

  // Without a names file, the numbers alone, and a warning.
  fs::remove(files.namesPath());
  // The names only decorate a diff, so their absence costs a warning and leaves the status as it
  // would be.
  const Outcome unnamed = run(diffOf(image, newer));
  EXPECT_EQ(unnamed.status, kExitTablesDiffer);
  EXPECT_EQ(unnamed.out.substr(0, unnamed.out.find("  Move")), "Record 2 at offset F8BB8:\n  Sprite #: 2 -> 40\n");
  EXPECT_EQ(unnamed.err, "quillmoor: The sprite-name file " + files.namesPath().string() +
                             " cannot be read: No such file or directory. The sprites are shown by their numbers "
                             "alone.\n");
}

// A command whose standard output is its own image (quillmoor export game.sfc >> game.sfc)
// writes nothing there.
TEST_F(TableCommands, NeverWritesIntoAnImageThroughStandardOutput) {
  // The commands under test print into string streams, so nothing would reach the image here in
  // any case. What is tested is that they look at the process's real standard output, find that it
  // is the image, and refuse.
  const Untouched before = untouched();
  const int saved = ::dup(STDOUT_FILENO);
  // Opened for appending and without truncation, as the shell's >> does, so the image is still
  // whole when the command starts.
  const int appending = ::open(image.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(appending, 0);
  ::dup2(appending, STDOUT_FILENO);
  ::close(appending);
  // Both commands run before anything is checked, and standard output is put back in between: a
  // failed check prints to it, and that text would otherwise land in the image.
  const Outcome exported = run(exportOf(image));
  const Outcome diffed = run(diffOf(image, image));
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  for (const Outcome& refused : {exported, diffed}) {
    // Only "not zero", because the loop serves an export and a diff, which have separate constants
    // for trouble. The diff is refused even though two equal tables would give it nothing to
    // print.
    EXPECT_NE(refused.status, 0);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "quillmoor: standard output is " + quoted + " itself; nothing was written.\n");
  }
  expectUntouched(before);
}

}  // namespace
}  // namespace quillmoor::testing
