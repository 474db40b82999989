// The journal's commands: history, undo, and a write cut off part way told when a command reads
// the image; with the journal in memory and the image's bytes checked byte for byte.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "editor_harness.h"
#include "fixtures.h"
#include "memory_journal.h"
#include "editor/journal_text.h"
#include "image/field_names.h"
#include "table_text/journal_commands.h"
#include "table_text/table_commands.h"

namespace quillmoor::testing {
namespace {

namespace fs = std::filesystem;

// What a command leaves behind: its exit status and its two output streams, kept apart so that a
// test can check which one a message went to.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Every test starts with a fresh image on disk and an empty journal. The import, history and undo
// helpers run the commands on that image path and share the one MemoryJournal, so each command
// sees what the earlier ones recorded.
class JournalCommands : public ::testing::Test {
 protected:
  JournalCommands() {
    writeFile(image, makeImage());
    writeText(files.namesPath(), namesText(928));
  }
  // Imports the CSV text into the image (journaled), as the command line does.
  void import(const std::string& csv) {
    const fs::path file = files.dir / "edits.csv";
    // The same file is written anew for each import; only the journal remembers the earlier ones.
    writeText(file, csv);
    std::ostringstream out;
    std::ostringstream err;
    TableCommand command;
    command.kind = TableCommand::Kind::Import;
    command.image = image.string();
    command.file = file.string();
    // A failed ASSERT leaves only this helper and not the test that called it, so the test's own
    // checks still run after a failed import.
    ASSERT_EQ(runTableCommand(command, files.namesPath().string(), nullptr, out, err, STDIN_FILENO, &journal), 0)
        << err.str();
  }
  Outcome history() {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runHistory(image.string(), &journal, out, err);
    return {status, out.str(), err.str()};
  }
  Outcome undo(std::size_t steps = 1, bool force = false) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = runUndo(image.string(), steps, force, &journal, nullptr, out, err);
    return {status, out.str(), err.str()};
  }
  // Creates an empty list when nothing is journaled for the image yet. The key is the same path
  // string that the commands are given.
  std::vector<StoredEntry>& entries() { return journal.entries[image.string()]; }
  // The file offset of a record's move number, its fifth byte: for record 0 that is 0xF8B96 + 4 =
  // 0xF8B9A.
  static std::size_t moveOf(int record) { return static_cast<std::size_t>(recordOffset(record) + 4); }

  EditorFiles files;
  // The order of these members matters: the path is taken from `files`, and the quoted form from
  // `image`.
  fs::path image = files.imagePath();
  std::string quoted = "'" + image.string() + "'";
  MemoryJournal journal;
};

TEST_F(JournalCommands, AnImportIsOneEntryTakenBackWhole) {
  const std::vector<std::uint8_t> original = readImage(image);
  import("Position,Move #\n0,90\n5,91\n");
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(entries()[0].entry.kind, JournalWrite::Import);
  EXPECT_EQ(entries()[0].entry.records.size(), 2u);
  const Outcome taken = undo();
  EXPECT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(taken.out,
            "Took back the import of 2 records of " + quoted + " at " + timeText(entries()[0].entry.time) + ".\n");
  EXPECT_TRUE(sameBytes(original, readImage(image)));
  // The import has already been taken back, and the undo is not itself a write that a further undo
  // could take back.
  const Outcome none = undo();
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "quillmoor: no write of " + quoted + " is left to take back; nothing was written.\n");
}

TEST_F(JournalCommands, HistoryListsTheWritesNewestFirstFieldByField) {
  // Read before the first import, as the expected old values below come from it.
  const std::vector<std::uint8_t> original = readImage(image);
  import("Position,Move #,Type\n0,90,Item\n");
  import("Position,Move #\n1,91\n2,92\n");
  // Takes back the second import only, and is journaled itself. History then has three writes: the
  // undo and the second import with five lines each, and the first import with three, 13 in all.
  ASSERT_EQ(undo().status, 0);
  const Outcome listed = history();
  EXPECT_EQ(listed.status, 0) << listed.err;
  // Each write's line after its time ("2023-11-14 22:13:20  "), the fields' lines as they are.
  std::vector<std::string> lines;
  std::istringstream text(listed.out);
  // A time takes 19 characters and two spaces follow it, so 21 are cut from each write's heading.
  // Lines that start with a space belong to a write and carry no time.
  for (std::string line; std::getline(text, line);) lines.push_back(line.starts_with(" ") ? line : line.substr(21));
  const auto move = [&original](int record) { return std::to_string(original[moveOf(record)]); };
  const std::string type = valueText(1, recordOf(original, 0)[0]);
  ASSERT_EQ(lines.size(), 13u) << listed.out;
  // The comparison stops after 53 characters, just where a time begins that the test does not
  // check.
  EXPECT_EQ(lines[0].substr(0, 53), "undo of a write of 2 records (import of 2 records at ");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 5),
            (std::vector<std::string>{"  Record 1 at offset F8BA7:", "    Move #: 91 -> " + move(1),
                                      "  Record 2 at offset F8BB8:", "    Move #: 92 -> " + move(2)}));
  // Cut after 35 characters for the same reason: the time of the undo follows.
  EXPECT_EQ(lines[5].substr(0, 35), "import of 2 records, taken back at ");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
            (std::vector<std::string>{"  Record 1 at offset F8BA7:", "    Move #: " + move(1) + " -> 91",
                                      "  Record 2 at offset F8BB8:", "    Move #: " + move(2) + " -> 92",
                                      "import of the record at offset F8B96", "  Move #: " + move(0) + " -> 90",
                                      "  Type: " + type + " -> Item"}));
}

TEST_F(JournalCommands, AFieldChangedSinceIsToldOneALineAndNothingIsWrittenUnlessForced) {
  import("Position,Move #\n0,90\n");
  import("Position,Move #\n0,91\n");
  // Goes past the journal, so the image now holds 33 where the last entry says 91.
  writeInPlace(image, moveOf(0), {33});  // another program, after both
  const std::vector<std::uint8_t> theirs = readImage(image);
  // Both steps are refused together, because the newest write no longer finds its own value in the
  // image.
  const Outcome refused = undo(2);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find(quoted + ": the record at offset F8B96: Move #: 91 written by import of the record at "
                                      "offset F8B96 at "),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find(", now 33\n"), std::string::npos);
  EXPECT_NE(refused.err.find("Give --force to take the writes back over these changes."), std::string::npos);
  EXPECT_TRUE(sameBytes(theirs, readImage(image))) << "nothing written";

  // The writes are undone from the newest back: 91 gives way to 90, and 90 to the value of the
  // untouched image.
  const Outcome forced = undo(2, true);
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(readImage(image)[moveOf(0)], makeImage()[moveOf(0)]) << "both steps taken back, back to the first value";
  const Outcome more = undo(1);
  EXPECT_EQ(more.status, 1);
}

TEST_F(JournalCommands, MoreStepsThanThereAreWritesIsRefusedWithNothingWritten) {
  import("Position,Move #\n0,90\n");
  const std::vector<std::uint8_t> after = readImage(image);
  // The one import could be taken back, but a request for two is refused as a whole, so the image
  // must still hold 90.
  const Outcome refused = undo(2);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "quillmoor: only 1 of the 2 writes asked for are left to take back in " + quoted +
                             "; nothing was written.\n");
  EXPECT_TRUE(sameBytes(after, readImage(image)));
}

TEST_F(JournalCommands, AWriteCutOffPartWayIsToldWhenACommandReadsTheImage) {
  // The entry of an import of two records, of which only the first was written.
  std::vector<std::uint8_t> bytes = makeImage();
  StoredEntry cut;
  cut.id = 3;
  cut.entry.kind = JournalWrite::Import;
  cut.entry.imagePath = image.string();
  cut.entry.time = 1'700'000'000;
  // Both records are journaled with a move number one higher than before. If it were 255 the cast
  // would wrap it to 0, which still differs from the old value.
  for (const int record : {0, 1}) {
    JournaledRecord written{recordOffset(record), recordOf(bytes, record), recordOf(bytes, record)};
    written.after[4] = static_cast<std::uint8_t>(written.before[4] + 1);  // the move number
    cut.entry.records.push_back(written);
  }
  // Only record 0 gets its new byte. Record 1 keeps its old one, and this mixture is what marks
  // the write as cut off.
  bytes[moveOf(0)] = cut.entry.records[0].after[4];
  writeFile(image, bytes);
  entries() = {cut};
  std::ostringstream err;
  // The state is judged from the table bytes passed in, compared with the before and after bytes
  // of the entry.
  tellCutOffWrites(image.string(), quoted, tableOf(bytes), &journal, err);
  EXPECT_NE(err.str().find("quillmoor: The import of 2 records of " + quoted + " at "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(" was cut off part way:\nThe record at offset F8B96:\n  Move #: "), std::string::npos);
  EXPECT_NE(err.str().find("The record at offset F8BA7:\n  Move #: "), std::string::npos);
  EXPECT_NE(err.str().find("quillmoor: 'quillmoor undo' puts these records back as they were before it.\n"),
            std::string::npos);
  EXPECT_FALSE(entries()[0].mark) << "left for the window's question or an undo";
  EXPECT_TRUE(sameBytes(bytes, readImage(image))) << "nothing written";

  // No force is needed: record 0 holds what the entry wrote and record 1 what was there before it,
  // so neither counts as changed by someone else.
  const Outcome undone = undo();
  EXPECT_EQ(undone.status, 0) << undone.err;
  EXPECT_TRUE(sameBytes(makeImage(), readImage(image))) << "the written record put back, the other left as it was";

  // Whole or not begun: marked without a word.
  entries() = {cut};
  std::ostringstream quiet;
  // The table passed here is that of the untouched image, where both records match their old
  // bytes. The write therefore counts as not begun, and its entry is marked Dropped.
  tellCutOffWrites(image.string(), quoted, tableOf(makeImage()), &journal, quiet);
  EXPECT_EQ(quiet.str(), "");
  EXPECT_EQ(entries()[0].mark, JournalMark{JournalMark::Kind::Dropped});
}

TEST_F(JournalCommands, WithoutAJournalTheCommandsSaySo) {
  std::ostringstream out;
  std::ostringstream err;
  // A null journal stands for having no place to keep one, which ends the command with status 1
  // and a message.
  EXPECT_EQ(runHistory(image.string(), nullptr, out, err), 1);
  EXPECT_EQ(err.str(),
            "quillmoor: there is no journal of the image's writes: neither XDG_STATE_HOME nor HOME is an absolute "
            "path.\n");
  // From here each reading of the journal fails with this text; the command puts its own name in
  // front and passes the rest on unchanged.
  journal.failRead = "the journal's file /s/x.journal is of a later version.";
  const Outcome unreadable = history();
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "quillmoor: the journal's file /s/x.journal is of a later version.\n");
}

}  // namespace
}  // namespace quillmoor::testing
