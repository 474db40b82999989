// The journal of the image's writes in files: what an append keeps and reads back, a write cut
// off or damaged, files that are not the journal's, the directory's mode, a journal that cannot
// be written, the bounds and their trim, and two programs at one image's journal.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "fixtures.h"
#include "journal/file_journal.h"
#include "journal/journal_format.h"

namespace quillmoor::testing {
namespace {

namespace fs = std::filesystem;

// No test creates this image: the journal only uses the path, as text, to name its own file and to
// mark each entry's owner.
const std::string kImage = "/roms/game.sfc";

// A record's bytes, before and after, that differ from every other seed's.
JournaledRecord recordOf(std::int32_t offset, int seed) {
  // Both byte arrays begin empty of meaning here; the loop fills every position of them.
  JournaledRecord record{offset, {}, {}};
  for (std::size_t i = 0; i < record.before.size(); ++i) {
    // The cast keeps the low eight bits, so seed 2 gives 62, 63, 64 and so on, and seed 9 begins
    // at 279 - 256 = 23. As 31 is odd, any 256 seeds in a row begin with 256 different bytes.
    record.before[i] = static_cast<std::uint8_t>(seed * 31 + i);
    // The 100 added keeps each byte of after unequal to the one in before, so a journal that
    // swapped the two halves would fail the comparisons.
    record.after[i] = static_cast<std::uint8_t>(seed * 31 + i + 100);
  }
  return record;
}

// The seed also goes into the time, so two entries differ even where their record bytes repeat.
// The time is never zero for the seeds used here, which matters because an append replaces a zero
// time with the present one. The remainder keeps large seeds, such as 10,001, on an offset the
// image has.
JournalEntry saveOf(const std::string& path, int seed) {
  return {JournalWrite::Save,   path,         {2049, 1311},
          1'718'000'000 + seed, std::nullopt, {recordOf(recordOffset(seed % kRecordCount), seed)}};
}

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, not a failure.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The journal's directory inside a fresh temporary one, not made yet.
struct JournalFiles {
  TempDir dir;
  // The members are initialised in the order they are declared, and each path is built from the
  // one above it, so they must not be reordered. The level between the temporary directory and the
  // journal's lets tests see whether parents are made, and with what mode.
  fs::path state = dir / "state";
  fs::path directory = state / "quillmoor";
  fs::path fileOf(const std::string& imagePath) const { return directory / journalFileName(imagePath); }
  // Lists every name, so a temporary file left behind by a trim or a failed write shows up as an
  // extra one. The names are sorted because directory iteration has no fixed order. The iterator
  // throws if the directory does not exist.
  std::vector<std::string> namesInDirectory() const {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(directory)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Appends where success is expected. A refusal is recorded as a failure with its text, but the
// test goes on with 0, which no append here should give, since ids begin at 1.
std::uint64_t appended(FileJournal& journal, const JournalEntry& entry) {
  const JournalAppend result = journal.append(entry);
  if (const auto* refused = std::get_if<std::string>(&result)) ADD_FAILURE() << *refused;
  return std::holds_alternative<std::uint64_t>(result) ? std::get<std::uint64_t>(result) : 0;
}

// Reads where success is expected; a refusal is recorded as a failure and gives an empty list.
// Listing also has an effect on the journal passed in: it learns which file holds these ids, and a
// later mark depends on that.
std::vector<StoredEntry> listed(FileJournal& journal, const std::string& path = kImage) {
  JournalRead result = journal.entriesOf(path);
  if (const auto* refused = std::get_if<std::string>(&result)) ADD_FAILURE() << *refused;
  return std::holds_alternative<std::vector<StoredEntry>>(result) ? std::get<std::vector<StoredEntry>>(result)
                                                                  : std::vector<StoredEntry>{};
}

std::vector<std::uint64_t> idsOf(const std::vector<StoredEntry>& entries) {
  std::vector<std::uint64_t> ids;
  for (const StoredEntry& e : entries) ids.push_back(e.id);
  return ids;
}

// Turns either outcome into text without recording a failure. An append that unexpectedly succeeds
// gives a placeholder that matches none of the expected messages, so the comparison fails
// readably.
std::string refusal(const JournalAppend& result) {
  return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "(appended)";
}
std::string refusal(const JournalRead& result) {
  return std::holds_alternative<std::string>(result) ? std::get<std::string>(result) : "(read)";
}

// The effective user is what the system checks file access against, and root passes those checks
// whatever the mode says.
bool runningAsRoot() { return ::geteuid() == 0; }

// Tells a file rewritten in place, which keeps its inode, from one replaced by a rename, which
// does not.
ino_t inodeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

TEST(FileJournal, KeepsEveryKindMarkAndPathAsAppended) {
  JournalFiles files;
  // Values at the edges of their types: both numbers of the pair are the largest 64-bit ones, and
  // the time is past 2,147,483,647, so it would not survive a signed 32-bit field.
  JournalEntry import{JournalWrite::Import, "/roms/import.sfc", {~0ull, ~0ull}, 4'102'444'800, std::nullopt, {}};
  for (int i = 0; i < kRecordCount; ++i) import.records.push_back(recordOf(recordOffset(i), i));
  // The first 256 records take one value each in their fourth byte, so every byte value goes
  // through the file's text form and back.
  for (int byte = 0; byte < 256; ++byte)
    import.records[static_cast<std::size_t>(byte)].before[3] = static_cast<std::uint8_t>(byte);
  const struct {
    const char* edge;
    JournalEntry entry;
    std::optional<JournalMark> mark;
  } cases[] = {
      {"a save, done", saveOf(kImage, 1), JournalMark{JournalMark::Kind::Done, 0}},
      {"an import of every record, every byte value", import, JournalMark{JournalMark::Kind::PutBack, 0}},
      {"an undo of an entry, stopped after 2 records",
       {JournalWrite::Undo,
        kImage,
        {1, 2},
        5,
        1,
        {recordOf(recordOffset(0), 2), recordOf(recordOffset(1), 3), recordOf(recordOffset(2), 4)}},
       JournalMark{JournalMark::Kind::Stopped, 2}},
      {"a merge, dropped",
       {JournalWrite::Merge, kImage, {0, 0}, -1, std::nullopt, {recordOf(0, 5)}},
       JournalMark{JournalMark::Kind::Dropped, 0}},
      {"a repair, kept",
       {JournalWrite::Repair, kImage, {3, 4}, 1, 2, {recordOf(0x7FFFFFFF, 6)}},
       JournalMark{JournalMark::Kind::Kept, 0}},
      {"no mark: unfinished", {JournalWrite::Save, kImage, {3, 4}, 9, std::nullopt, {recordOf(-1, 7)}}, std::nullopt},
      {"no records", {JournalWrite::Save, kImage, {3, 4}, 9, std::nullopt, {}}, std::nullopt},
      {"a path with spaces and percent signs", saveOf("/roms/my game %41 100%.sfc", 8), std::nullopt},
      {"a path with a line feed, a carriage return, a tab and DEL", saveOf("/roms/a\nb\rc\td\x7f.sfc", 9),
       JournalMark{JournalMark::Kind::Done, 0}},
      {"a path of bytes that are not UTF-8", saveOf("/roms/\xff\xfe\x80 \xc3.sfc", 10),
       JournalMark{JournalMark::Kind::Done, 0}},
      {"a path in UTF-8", saveOf("/roms/\xc3\xa9t\xc3\xa9 \xe2\x80\xa8.sfc", 11), std::nullopt},
      {"a path with \"=\", \":\" and \" crc=\"", saveOf("/roms/a=b:c crc=00000000", 12), std::nullopt},
      {"a long path", saveOf("/" + std::string(4000, 'x'), 13), std::nullopt},
  };
  std::vector<std::pair<std::string, StoredEntry>> expected;
  {
    // The writer's scope ends before the reader is made, so what is compared below has come from
    // the files and not from anything the writer remembered.
    FileJournal journal(files.directory.string());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.edge);
      const std::uint64_t id = appended(journal, c.entry);
      if (c.mark) {
        EXPECT_FALSE(journal.mark(id, {JournalMark::Kind::PutBack, 0}));  // the last mark counts
        // mark returns an error code, so false means that it was written.
        EXPECT_FALSE(journal.mark(id, *c.mark));
      }
      expected.push_back({c.edge, {id, c.entry, c.mark}});
    }
  }
  FileJournal reader(files.directory.string());
  for (const auto& [edge, stored] : expected) {
    SCOPED_TRACE(edge);
    const std::vector<StoredEntry> entries = listed(reader, stored.entry.imagePath);
    // Many cases share one image, so a listing holds their entries too and the id picks out the
    // right one. Ids repeat between images, but each listing is of one image only.
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const StoredEntry& e) { return e.id == stored.id; });
    // Stops the test here, since the next line would otherwise dereference the end iterator.
    ASSERT_NE(found, entries.end());
    EXPECT_EQ(*found, stored);
  }
  // No byte of a path breaks its line: each file is lines of printable ASCII.
  for (const auto& item : fs::directory_iterator(files.directory)) {
    for (const char c : fileText(item.path())) {
      // Bytes from 0x80 up fail on either kind of char: where it is signed they are negative and
      // below 0x20, where it is unsigned they are above 0x7F.
      ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << item.path() << " holds the byte " << int{c};
    }
  }
}

TEST(FileJournal, IdsCountUpInEachImagesFileAndEntriesOfListOnlyThatImage) {
  JournalFiles files;
  FileJournal journal(files.directory.string());
  EXPECT_EQ(appended(journal, saveOf(kImage, 1)), 1u);
  EXPECT_EQ(appended(journal, saveOf("/roms/other.sfc", 2)), 1u);
  EXPECT_EQ(appended(journal, saveOf(kImage, 3)), 2u);
  EXPECT_EQ(idsOf(listed(journal)), (std::vector<std::uint64_t>{1, 2}));

  // Another path whose entries stand in this image's file, as two paths of one hash would.
  const std::string sharer = "/roms/sharing.sfc";
  // The line is written behind the journal's back with id 3. The temporary stream closes at the
  // end of the statement, so the bytes are in the file before the next append reads it.
  std::ofstream(files.fileOf(kImage), std::ios::app) << *entryLine(3, saveOf(sharer, 4));
  // The journal's own last id for this image was 2. Getting 4 shows that an append takes the next
  // id from the file as it stands, counting entries of other images in it as well.
  EXPECT_EQ(appended(journal, saveOf(kImage, 5)), 4u);
  EXPECT_EQ(idsOf(listed(journal)), (std::vector<std::uint64_t>{1, 2, 4}));
  EXPECT_EQ(idsOf(listed(journal, sharer)), (std::vector<std::uint64_t>{}));  // its own file has none
}

TEST(FileJournal, AnEntryOfTimeZeroGetsTheTimeNow) {
  JournalFiles files;
  FileJournal journal(files.directory.string());
  JournalEntry entry = saveOf(kImage, 1);
  entry.time = 0;
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // The clock is read on both sides of the append and cut to whole seconds, so the entry's time
  // must lie between the two, ends included, even if a second passes meanwhile.
  const std::int64_t before = now();
  appended(journal, entry);
  const std::int64_t after = now();
  const std::vector<StoredEntry> entries = listed(journal);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_GE(entries[0].entry.time, before);
  EXPECT_LE(entries[0].entry.time, after);
}

TEST(FileJournal, NoFileYetIsAnEmptyJournalAndReadingMakesNothing) {
  JournalFiles files;
  FileJournal journal(files.directory.string());
  EXPECT_TRUE(listed(journal).empty());
  EXPECT_FALSE(fs::exists(files.state));
  // Nothing was appended or listed through this journal, so it knows no file for id 1.
  EXPECT_EQ(journal.mark(1, {}), JournalError::UnknownEntry);
}

TEST(FileJournal, AMarkGoesToTheFileOfTheEntryListedOrAppended) {
  JournalFiles files;
  {
    FileJournal writer(files.directory.string());
    appended(writer, saveOf(kImage, 1));
    appended(writer, saveOf(kImage, 2));
  }
  FileJournal loader(files.directory.string());  // as at the next start: the load lists, then marks
  // The entry is in the file already, but a mark carries only an id and no path. Until a listing
  // or an append has tied the id to a file, this journal cannot tell where the mark belongs.
  EXPECT_EQ(loader.mark(1, {JournalMark::Kind::Dropped, 0}), JournalError::UnknownEntry);
  listed(loader);
  EXPECT_FALSE(loader.mark(1, {JournalMark::Kind::Dropped, 0}));
  EXPECT_EQ(listed(loader)[0].mark, (JournalMark{JournalMark::Kind::Dropped, 0}));
  // Id 1 is known by now, so it is the kind, which is none of the listed ones, that is refused.
  EXPECT_EQ(loader.mark(1, {static_cast<JournalMark::Kind>(99), 0}), JournalError::BadValue);

  // Ids are unique only in one image's file: an id of two images marks the one named last.
  appended(loader, saveOf("/roms/other.sfc", 3));
  // The append to the other image gave id 1 in a new file, so id 1 now means that entry and no
  // longer the one listed before.
  EXPECT_FALSE(loader.mark(1, {JournalMark::Kind::Done, 0}));
  EXPECT_EQ(listed(loader, "/roms/other.sfc")[0].mark, (JournalMark{JournalMark::Kind::Done, 0}));
  // The first image's entry keeps its earlier mark, which shows that the last one went to the
  // other file alone.
  EXPECT_EQ(listed(loader)[0].mark, (JournalMark{JournalMark::Kind::Dropped, 0}));
}

TEST(FileJournal, WrongInputIsRefusedWithNothingMade) {
  JournalFiles files;
  FileJournal journal(files.directory.string());
  JournalEntry relative = saveOf("roms/game.sfc", 1);
  EXPECT_EQ(refusal(journal.append(relative)), "The journal takes an image by its absolute path, not 'roms/game.sfc'.");
  EXPECT_EQ(refusal(journal.entriesOf("")), "The journal keeps an image by its absolute path, not ''.");
  JournalEntry badKind = saveOf(kImage, 1);
  // An enum can hold a number that none of its names stand for; the journal has to catch it before
  // writing, as no line could be read back from it.
  badKind.kind = static_cast<JournalWrite>(99);
  EXPECT_NE(refusal(journal.append(badKind)).find("the entry's kind is none of those the journal knows"),
            std::string::npos);
  // Not even the parent directory is there, so all three refusals came before anything was made on
  // disk.
  EXPECT_FALSE(fs::exists(files.state));
}

// A journal of two entries, the first marked done, and the bytes of a third appended after.
struct ThreeEntries {
  JournalFiles files;
  // Built from files, so it must stay declared after it.
  fs::path file = files.fileOf(kImage);
  std::vector<StoredEntry> firstTwo;
  std::string beforeThird;
  std::string withThird;
  ThreeEntries() {
    FileJournal journal(files.directory.string());
    appended(journal, saveOf(kImage, 1));
    journal.mark(1, {JournalMark::Kind::Done, 0});
    appended(journal, saveOf(kImage, 2));
    firstTwo = listed(journal);
    // Both texts are taken from the same growing file, so withThird begins with beforeThird. The
    // test that cuts the third entry counts on this when it uses the shorter length as its first
    // cut.
    beforeThird = fileText(file);
    appended(journal, saveOf(kImage, 3));
    withThird = fileText(file);
  }
};

TEST(FileJournal, AnEntryCutAtEveryByteIsPassedOverAndTheNextAppendStandsWhole) {
  ThreeEntries journal;
  ASSERT_EQ(journal.firstTwo.size(), 2u);
  // The cuts run from none of the third line to all of it but its line feed. Even that last one
  // must not count as an entry: a line is whole only once its line feed is there.
  for (std::size_t cut = journal.beforeThird.size(); cut < journal.withThird.size(); ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    writeText(journal.file, journal.withThird.substr(0, cut));
    FileJournal reader(journal.files.directory.string());
    EXPECT_EQ(listed(reader), journal.firstTwo);
    // The next append ends the cut line first, so the cut one cannot swallow it.
    EXPECT_EQ(appended(reader, saveOf(kImage, 4)), 3u);
    const std::vector<StoredEntry> after = listed(reader);
    EXPECT_EQ(idsOf(after), (std::vector<std::uint64_t>{1, 2, 3}));
    // A check and not an assertion, so a wrong length at one cut neither indexes past the end nor
    // stops the remaining cuts from being tried.
    if (after.size() == 3) {
      EXPECT_EQ(after[2].entry, saveOf(kImage, 4));
    }
  }
}

TEST(FileJournal, AFileCutAsItWasMadeHoldsNothingAndBeginsAnew) {
  JournalFiles files;
  // The files are written here before any append, which would otherwise have made the directory.
  fs::create_directories(files.directory);
  const std::string header = journalHeaderLine();
  // The cuts run from an empty file to a header lacking only its line feed.
  for (std::size_t cut = 0; cut < header.size(); ++cut) {
    SCOPED_TRACE("the first line cut after " + std::to_string(cut) + " bytes");
    writeText(files.fileOf(kImage), header.substr(0, cut));
    FileJournal journal(files.directory.string());
    EXPECT_TRUE(listed(journal).empty());
    EXPECT_EQ(appended(journal, saveOf(kImage, 1)), 1u);
    // The exact bytes show that the cut header is replaced: a journal that added to it would leave
    // the broken piece in front.
    EXPECT_EQ(fileText(files.fileOf(kImage)), header + *entryLine(1, saveOf(kImage, 1)));
  }
}

TEST(FileJournal, AFlippedByteFailsItsLinesChecksumOnly) {
  ThreeEntries journal;
  const std::size_t start = journal.withThird.find("entry 2 ");
  // The line feed is outside the range, so the damage never joins this line to the next. No flip
  // makes a new one either, as the line is printable ASCII and changing the lowest bit of such a
  // byte cannot give 0x0A.
  const std::size_t end = journal.withThird.find('\n', start);
  for (std::size_t at = start; at < end; ++at) {
    SCOPED_TRACE("byte " + std::to_string(at - start) + " of the second entry");
    // Each pass starts from the undamaged text, so exactly one byte is wrong at a time.
    std::string damaged = journal.withThird;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    writeText(journal.file, damaged);
    FileJournal reader(journal.files.directory.string());
    EXPECT_EQ(idsOf(listed(reader)), (std::vector<std::uint64_t>{1, 3}));
  }
  // A damaged mark leaves its entry unfinished.
  std::string damagedMark = journal.withThird;
  // Position 8 is the second letter of the mark's word, after the seven characters of "mark 1 ",
  // so the line now reads "mark 1 dDne" and no longer fits its checksum.
  damagedMark[damagedMark.find("mark 1 done") + 8] = 'D';
  writeText(journal.file, damagedMark);
  FileJournal reader(journal.files.directory.string());
  EXPECT_EQ(listed(reader).at(0).mark, std::nullopt);
}

TEST(FileJournal, AFileThatIsNotThisFormatsIsToldAndNeverWritten) {
  const std::string header = journalHeaderLine();
  const std::string laterBody = "quillmoor-journal version=2";
  // Eight hex digits and the terminating zero.
  char laterCrc[9];
  // The later version's line gets a correct checksum over the text before " crc=". Otherwise it
  // would be refused as damaged and the version would never be looked at.
  std::snprintf(laterCrc, sizeof laterCrc, "%08X", crc32(laterBody));
  const struct {
    const char* edge;
    // A string and not a char pointer, because one case holds zero bytes and is built with its
    // length of 11. Its literal is split after the first byte because the E that follows is a hex
    // digit and would be read as part of the escape.
    std::string text;
    std::string reason;
  } cases[] = {
      {"another program's text", "# my notes\nentry 1\n", "it is not a journal of this program's writes"},
      {"bytes of no text",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\n\xff",
                   11),
       "it is not a journal of this program's writes"},
      {"an empty first line", "\n" + header, "it is not a journal of this program's writes"},
      {"a later version of the format",
       laterBody + " crc=" + laterCrc + "\n" + "entry 1 save some=thing crc=00000000\n",
       "it is written in version 2 of the journal's format, and this program reads version 1 only"},
      {"a damaged first line", "quillmoor-journal version=1 crc=00000000\n", "its first line is damaged"},
      {"a first line without its line feed, not the format's", "quillmoor-journal version=1 crc=ZZ",
       "its first line is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    JournalFiles files;
    FileJournal journal(files.directory.string());
    // This append ties the id to the file before the contents are replaced, so the mark below gets
    // as far as opening the file and fails on what it holds, not on an unknown id.
    const std::uint64_t id = appended(journal, saveOf(kImage, 1));
    const fs::path file = files.fileOf(kImage);
    writeText(file, c.text);
    const std::string told = "The journal '" + file.string() + "' cannot be read: " + c.reason + ".";
    EXPECT_EQ(refusal(journal.entriesOf(kImage)), told);
    EXPECT_EQ(refusal(journal.append(saveOf(kImage, 2))), told);
    EXPECT_EQ(journal.mark(id, {JournalMark::Kind::Done, 0}), JournalError::NotAJournal);
    EXPECT_EQ(fileText(file), c.text);
    // Refusing must not leave a second file either, such as a new journal started beside the
    // foreign one.
    EXPECT_EQ(files.namesInDirectory(), std::vector<std::string>{journalFileName(kImage)});
  }
}

TEST(FileJournal, TheDirectoryIsTheUsersAlone) {
  const struct {
    const char* edge;
    std::optional<fs::perms> there;  // the directory's mode before the first append; none: not there
  } cases[] = {
      {"made with its parents", std::nullopt},
      {"there with mode 0755", fs::perms(0755)},
      {"there with mode 0777", fs::perms(0777)},
      {"there with mode 0700", fs::perms(0700)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    JournalFiles files;
    if (c.there) {
      fs::create_directories(files.directory);
      // Sets the mode exactly, whereas the mode a directory is made with is narrowed by the umask.
      fs::permissions(files.directory, *c.there);
    }
    FileJournal journal(files.directory.string());
    appended(journal, saveOf(kImage, 1));
    // Holds in every case, so an append also narrows a directory that was there already with a
    // wider mode.
    EXPECT_EQ(fs::status(files.directory).permissions(), fs::perms(0700));
    // The parent is checked only where the journal made it; in the other cases the test did, with
    // the default mode.
    if (!c.there) {
      EXPECT_EQ(fs::status(files.state).permissions(), fs::perms(0700));
    }
    EXPECT_EQ(fs::status(files.fileOf(kImage)).permissions(), fs::perms(0600));
  }
}

TEST(FileJournal, WhereADirectoryShouldBeAFileStandsTheAppendIsRefused) {
  JournalFiles files;
  // A file stands one level above the journal's directory, so making the directory fails in the
  // system call, whose reason ends the message.
  writeText(files.state, "a file");
  FileJournal journal(files.directory.string());
  EXPECT_EQ(refusal(journal.append(saveOf(kImage, 1))),
            "The journal's directory '" + files.directory.string() + "' cannot be made: Not a directory.");
  fs::remove(files.state);
  fs::create_directories(files.state);
  // Now the file stands at the directory's own path. Something is there already, so the refusal
  // has its own wording and no system reason.
  writeText(files.directory, "a file");
  FileJournal another(files.directory.string());
  EXPECT_EQ(refusal(another.append(saveOf(kImage, 1))),
            "The journal's directory '" + files.directory.string() + "' is not a directory.");
}

TEST(FileJournal, AReadOnlyStateDirectoryRefusesTheAppend) {
  if (runningAsRoot()) GTEST_SKIP() << "running as root, a read-only mode does not stop writing";
  JournalFiles files;
  fs::create_directories(files.state);
  // The owner may list and enter the directory but not create anything in it.
  fs::permissions(files.state, fs::perms(0500));
  FileJournal journal(files.directory.string());
  EXPECT_EQ(refusal(journal.append(saveOf(kImage, 1))),
            "The journal's directory '" + files.directory.string() + "' cannot be made: Permission denied.");
  EXPECT_FALSE(fs::exists(files.directory));
  // Reading needs no directory, so the same journal still reports an empty list and no refusal.
  EXPECT_TRUE(listed(journal).empty());
  fs::permissions(files.state, fs::perms(0700));
}

TEST(FileJournal, AReadOnlyJournalFileIsReadButNotWritten) {
  if (runningAsRoot()) GTEST_SKIP() << "running as root, a read-only mode does not stop writing";
  JournalFiles files;
  FileJournal journal(files.directory.string());
  appended(journal, saveOf(kImage, 1));
  const fs::path file = files.fileOf(kImage);
  const std::string before = fileText(file);
  fs::permissions(file, fs::perms(0400));
  EXPECT_EQ(refusal(journal.append(saveOf(kImage, 2))),
            "The journal '" + file.string() + "' cannot be written: Permission denied.");
  // A mark passes on the system's own error here, unlike an unknown id or a foreign file, which
  // have errors of the journal's own.
  EXPECT_EQ(journal.mark(1, {}), std::errc::permission_denied);
  EXPECT_EQ(idsOf(listed(journal)), std::vector<std::uint64_t>{1});
  EXPECT_EQ(fileText(file), before);
}

TEST(FileJournal, AnUnreadableJournalFileIsTold) {
  if (runningAsRoot()) GTEST_SKIP() << "running as root, a mode stops no reading";
  JournalFiles files;
  FileJournal journal(files.directory.string());
  appended(journal, saveOf(kImage, 1));
  const fs::path file = files.fileOf(kImage);
  // Writable but not readable. An append is refused as well, since it needs the ids already in the
  // file to give the next one.
  fs::permissions(file, fs::perms(0200));
  const std::string told = "The journal '" + file.string() + "' cannot be read: Permission denied.";
  FileJournal another(files.directory.string());
  EXPECT_EQ(refusal(another.entriesOf(kImage)), told);
  EXPECT_EQ(refusal(another.append(saveOf(kImage, 2))),
            "The journal '" + file.string() + "' cannot be written: Permission denied.");
  fs::permissions(file, fs::perms(0600));
  // The same journal object reads the file once the mode allows it, so a refusal is not
  // remembered.
  EXPECT_EQ(idsOf(listed(another)), std::vector<std::uint64_t>{1});
}

// Files may grow by only `bytes` more from now on, as on a disk that is full but for them; the
// limit of before comes back at the end of the scope.
class FileSizeLimit {
 public:
  // The system limits a file's whole size, not its growth, so a caller that wants room for 20 more
  // bytes passes the present size plus 20. The limit holds for the whole process, so every file
  // written in the scope is under it.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_before);
    m_signal = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the program
    // Only the soft limit is lowered. The hard one stays as it was, because a process without
    // privileges could not raise it again and the destructor would fail to restore it.
    const rlimit limit{bytes, m_before.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_before);
    std::signal(SIGXFSZ, m_signal);
  }
  // A copy would restore the limit a second time, at the end of its own scope.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_before{};
  void (*m_signal)(int) = SIG_DFL;
};

TEST(FileJournal, AFullDiskLeavesNothingOfTheEntry) {
  const struct {
    const char* edge;
    // In the trim case at most two entries are allowed and one is kept, so the third append is the
    // one that has to write a new file.
    JournalBounds bounds;
    bool trims;
  } cases[] = {
      {"an append, cut part way", {}, false},
      {"a trim into a new file", {2, 1024 * 1024, 1, 1024 * 1024}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    JournalFiles files;
    FileJournal journal(files.directory.string(), c.bounds);
    appended(journal, saveOf(kImage, 1));
    appended(journal, saveOf(kImage, 2));
    const fs::path file = files.fileOf(kImage);
    const std::string before = fileText(file);
    {
      // In the first case the journal may grow by 20 bytes, so the third line is begun and then
      // cut, and what was written has to be taken back. In the second, the trim's new file starts
      // from nothing and stops at 20 bytes, and the old one must stay in place.
      const FileSizeLimit limit(c.trims ? 20 : before.size() + 20);
      EXPECT_EQ(refusal(journal.append(saveOf(kImage, 3))),
                "The journal '" + file.string() + "' cannot be written: File too large.");
    }
    EXPECT_EQ(fileText(file), before);
    // The unfinished new file of the trim is gone as well.
    EXPECT_EQ(files.namesInDirectory(), std::vector<std::string>{journalFileName(kImage)});
    // With the limit lifted the same journal works on, and the refused append has used up no id.
    EXPECT_EQ(appended(journal, saveOf(kImage, 4)), 3u);
  }
}

TEST(FileJournal, TheTrimKeepsTheNewestEntriesAndTheirMarksThroughARename) {
  // Every entry of these appends, and every mark, has a line of the same length.
  const auto header = static_cast<std::int64_t>(journalHeaderLine().size());
  const auto entry = static_cast<std::int64_t>(entryLine(1, saveOf(kImage, 1))->size());
  // What one entry takes in the file once it is marked: its own line and the line of its mark.
  const auto marked = entry + static_cast<std::int64_t>(markLine(1, {JournalMark::Kind::Stopped, 1})->size());
  const struct {
    const char* edge;
    // The first two numbers are the most entries and bytes a file may reach, the last two what a
    // trim keeps. In the case of bytes, five marked entries fill the file exactly and the sixth
    // append passes the bound. The size kept is that of two marked entries and one unmarked, so 4
    // and 5 stay with their marks, 6 stays without one, and 3 no longer fits.
    JournalBounds bounds;
    std::size_t appends;
    std::vector<std::uint64_t> kept;  // after the last append
  } cases[] = {
      {"the bound of entries: 10, 6 kept", {10, 1024 * 1024, 6, 1024 * 1024}, 11, {6, 7, 8, 9, 10, 11}},
      {"the bound of bytes: 5 marked entries, 3 kept",
       {1000, header + 5 * marked, 1000, header + 2 * marked + entry},
       6,
       {4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    JournalFiles files;
    FileJournal journal(files.directory.string(), c.bounds);
    for (std::size_t i = 1; i < c.appends; ++i) {
      const std::uint64_t id = appended(journal, saveOf(kImage, static_cast<int>(i)));
      // The count in the mark equals the id, so a mark that a trim moved to another entry would be
      // noticed.
      journal.mark(id, {JournalMark::Kind::Stopped, i});
    }
    const fs::path file = files.fileOf(kImage);
    // The file is now exactly at its bound, with 10 entries in one case and 5 marked ones in the
    // other.
    EXPECT_EQ(idsOf(listed(journal)).size(), c.appends - 1);  // not trimmed before the bound is passed
    const auto inodeBefore = inodeOf(file);
    EXPECT_EQ(appended(journal, saveOf(kImage, static_cast<int>(c.appends))), c.appends);

    FileJournal reader(files.directory.string());
    const std::vector<StoredEntry> entries = listed(reader);
    EXPECT_EQ(idsOf(entries), c.kept);
    for (const StoredEntry& e : entries) {
      EXPECT_EQ(e.entry, saveOf(kImage, static_cast<int>(e.id)));
      // The last entry was appended after the loop and never marked.
      if (e.id < c.appends) {
        EXPECT_EQ(e.mark, (JournalMark{JournalMark::Kind::Stopped, e.id}));
      }
    }
    EXPECT_NE(inodeOf(file), inodeBefore);  // a new file, renamed over the old one
    EXPECT_EQ(files.namesInDirectory(), std::vector<std::string>{journalFileName(kImage)});
    // Ids go on from the newest one kept and are not counted again from the number of entries
    // left: 12 and 7 here.
    EXPECT_EQ(appended(journal, saveOf(kImage, 99)), c.appends + 1);
  }
}

TEST(FileJournal, AnEntryLargerThanTheBoundIsStillKeptAsTheNewest) {
  JournalFiles files;
  // Only the bounds of bytes can be reached here: at most 4096 in the file, 2048 after a trim.
  FileJournal journal(files.directory.string(), {1000, 4096, 1000, 2048});
  appended(journal, saveOf(kImage, 1));
  JournalEntry import{JournalWrite::Import, kImage, {1, 2}, 3, std::nullopt, {}};
  for (int i = 0; i < 100; ++i) import.records.push_back(recordOf(recordOffset(i), i));
  const std::uint64_t big = appended(journal, import);
  // The import alone is over both bounds, yet it stays, since a trim that held strictly to the
  // size would drop the entry just appended. The small save before it goes.
  EXPECT_EQ(idsOf(listed(journal)), std::vector<std::uint64_t>{big});
  EXPECT_EQ(listed(journal)[0].entry, import);
  const std::uint64_t next = appended(journal, saveOf(kImage, 3));
  // The import is no longer the newest, so its size counts against it and only the save remains.
  EXPECT_EQ(idsOf(listed(journal)), std::vector<std::uint64_t>{next});
}

TEST(FileJournal, AJournalAtTheBoundOfTenThousandEntriesKeepsTheNewestFiveThousand) {
  JournalFiles files;
  fs::create_directories(files.directory);
  std::string text = journalHeaderLine();
  // The file is put together from the format's own lines, with ids 1 to 10,000, which brings it to
  // the default bound without an append.
  for (int id = 1; id <= 10'000; ++id) text += *entryLine(static_cast<std::uint64_t>(id), saveOf(kImage, id));
  writeText(files.fileOf(kImage), text);
  FileJournal journal(files.directory.string());
  EXPECT_EQ(listed(journal).size(), 10'000u);
  EXPECT_EQ(appended(journal, saveOf(kImage, 10'001)), 10'001u);
  const std::vector<StoredEntry> entries = listed(journal);
  ASSERT_EQ(entries.size(), 5'000u);
  // The newest 5,000 of 10,001 entries are those from 10,001 - 5,000 + 1 = 5,002 on.
  EXPECT_EQ(entries.front().id, 5'002u);
  EXPECT_EQ(entries.back().entry, saveOf(kImage, 10'001));
  EXPECT_LE(fs::file_size(files.fileOf(kImage)), JournalBounds{}.maxBytes);
}

TEST(FileJournal, TwoJournalsAtOneImageGiveDistinctIdsAndLoseNoEntryToATrim) {
  JournalFiles files;
  // The two threads append 120 entries in all against a bound of 40, so trims happen while the
  // other thread is still writing.
  const JournalBounds bounds{40, 1024 * 1024, 20, 1024 * 1024};
  constexpr int kAppends = 60;
  std::vector<std::uint64_t> ids[2];
  std::vector<std::thread> programs;
  for (int program = 0; program < 2; ++program) {
    // The number is captured by value because the loop changes it while the thread runs. The rest
    // is captured by reference and outlives the threads, which are joined below. Each thread fills
    // only its own list of ids.
    programs.emplace_back([&, program] {
      // Each thread has a journal object of its own, as two programs would, so they share nothing
      // but the file.
      FileJournal journal(files.directory.string(), bounds);
      for (int i = 0; i < kAppends; ++i) {
        // The seeds run from 0 to 59 in one thread and from 1000 to 1059 in the other. A refused
        // append adds no id and shows up in the sizes checked after the join.
        const JournalAppend result = journal.append(saveOf(kImage, program * 1000 + i));
        if (const auto* id = std::get_if<std::uint64_t>(&result)) {
          ids[program].push_back(*id);
          journal.mark(*id, {JournalMark::Kind::Done, 0});
        }
      }
    });
  }
  for (std::thread& program : programs) program.join();
  ASSERT_EQ(ids[0].size(), std::size_t{kAppends});
  ASSERT_EQ(ids[1].size(), std::size_t{kAppends});
  std::set<std::uint64_t> all(ids[0].begin(), ids[0].end());
  all.insert(ids[1].begin(), ids[1].end());
  // The set drops duplicates, so 120 members mean that no id was given twice.
  EXPECT_EQ(all.size(), std::size_t{2 * kAppends});
  EXPECT_EQ(*all.rbegin(), std::uint64_t{2 * kAppends});  // every append counted, none lost to a trim

  FileJournal reader(files.directory.string(), bounds);
  const std::vector<StoredEntry> entries = listed(reader);
  EXPECT_LE(entries.size(), bounds.maxEntries);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().id, std::uint64_t{2 * kAppends});
  // The ids left have no gaps, so trims dropped entries from the old end only.
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_EQ(entries[i].id, entries[i - 1].id + 1);
  EXPECT_EQ(files.namesInDirectory(), std::vector<std::string>{journalFileName(kImage)});
}

TEST(FileJournal, AnAppendWaitsForAnotherProgramsLock) {
  JournalFiles files;
  FileJournal journal(files.directory.string());
  appended(journal, saveOf(kImage, 1));
  std::FILE* other = std::fopen(files.fileOf(kImage).c_str(), "r");
  ASSERT_NE(other, nullptr);
  // A flock lock belongs to the opened file, not to the process, so this second opening stands in
  // the journal's way just as another program's would. Opening for reading is enough to take an
  // exclusive lock.
  ASSERT_EQ(::flock(::fileno(other), LOCK_EX), 0);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Closing the only descriptor of this opening releases the lock.
    std::fclose(other);
  });
  // The append must come through with the next id and not be refused because the file was locked.
  EXPECT_EQ(appended(journal, saveOf(kImage, 2)), 2u);
  // A thread still joinable when its object is destroyed would end the whole program.
  release.join();
}

}  // namespace
}  // namespace quillmoor::testing
