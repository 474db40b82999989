// The journal of the image's writes kept in files: one file per image in one directory of the
// user's (journal_place.h), in the text of journal_format.h. Several programs may keep the same
// journal at once: each append and mark is made under an exclusive lock of the image's file.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "image/write_journal.h"
#include "journal/journal_format.h"

namespace quillmoor {

// How much of an image's journal is kept. When an append would pass either bound, the file is
// trimmed to the newest entries that fit within the trim's own bounds, which lie below: the file
// is then rewritten once in every five thousand saves or so, not at every save from then on, and
// the rewrite costs each save a fraction of a microsecond. The newest entry is always kept,
// however large it is.
struct JournalBounds {
  std::size_t maxEntries = 10'000;
  std::int64_t maxBytes = 8 * 1024 * 1024;
  std::size_t trimmedEntries = 5'000;
  std::int64_t trimmedBytes = 4 * 1024 * 1024;
};

// A journal file larger than this is not read (and so never written): no journal within the
// bounds comes near it, and reading it could take the memory of the machine.
inline constexpr std::int64_t kJournalReadLimit = 256 * 1024 * 1024;

// The name of the journal file of the image at that path, within the journal's directory: the
// 64-bit FNV-1a hash of the path's bytes in 16 lower-case hex digits, and ".journal". Two paths
// may share a file; each entry names its path, so they never mix.
std::string journalFileName(const std::string& imagePath);

// Why the journal refused, beside the system's own errors.
enum class JournalError {
  UnknownEntry = 1,  // no entry of that id was appended or listed through this journal
  NotAJournal,       // the file is no journal this program can read
  BadValue,          // a kind that is none of the enum's
  LockHeld,          // another program held the file's lock for longer than a few seconds
};
const std::error_category& journalErrorCategory();
std::error_code make_error_code(JournalError error);

// Not for use from two threads at once; two FileJournal objects (as two programs) may share a
// directory.
class FileJournal : public WriteJournal {
 public:
  // The journal in that directory (absolute, as journalDirectory gives it). Nothing is looked at
  // or made until the first append.
  explicit FileJournal(std::string directory, JournalBounds bounds = {});
  ~FileJournal() override;
  FileJournal(const FileJournal&) = delete;
  FileJournal& operator=(const FileJournal&) = delete;

  // Appends the entry to its image's file under the file's lock, as the next id (one more than
  // the largest in the file, 1 in a new one), in one write, and flushes it (fsync; the directory
  // too when the file is new). An entry of time 0 is given the time now. Made on the first
  // append, with any missing parents: the directory, of mode 0700 (a directory of ours with a
  // wider mode is narrowed to it); the file, of mode 0600. A line cut off at the file's end (a
  // write cut off) is cut away first. When the entry would pass a bound, the file's newest
  // entries that fit the trim's bounds (each with its last mark) and this one are written to a
  // new file beside it, flushed, and renamed over it. Refused with a sentence that names the
  // file (or directory) and the reason, with nothing of the entry left that reads as one: a path
  // that is not absolute, a kind out of range, a directory or file that cannot be made, opened
  // or written (read-only, a full disk), a file that cannot be read (another program's, a later
  // format: never written), a lock another program holds for more than a few seconds.
  JournalAppend append(const JournalEntry& entry) override;

  // Appends the mark to the file of the entry of that id, under its lock, in one write, without a
  // flush. The file is that of the latest append or entriesOf of this journal that gave or listed
  // the id (ids are unique only within one image's file). JournalError::UnknownEntry when none
  // did, NotAJournal when the file is no longer one this program reads, LockHeld, or the
  // system's error when it cannot be opened or written (nothing of the mark left then); a
  // cleared code otherwise. Never makes a file.
  std::error_code mark(std::uint64_t id, const JournalMark& mark) override;

  // Every entry of the image at that absolute path, oldest first, each with its last mark; an
  // empty list when its file (or the directory) is not there. Takes no lock: each line is whole
  // or passed over, and a trim replaces the file whole. Why the file cannot be read, as a
  // sentence naming it, when it cannot be opened or read (permissions), is not a regular file,
  // is larger than kJournalReadLimit, or is not a journal this program reads; also for a path
  // that is not absolute.
  JournalRead entriesOf(const std::string& imagePath) override;

  const std::string& directory() const { return m_directory; }

 private:
  // A journal file this journal writes, held open between its writes (each takes the lock anew),
  // and what it saw of it right after its own last write. While the file is still so (the same
  // inode, length, and times of modification and change), nobody wrote it or changed its mode
  // since: it needs neither be opened nor read again.
  struct HeldFile {
    int fd = -1;
    bool seen = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::timespec modified{};
    std::timespec changed{};
    std::uint64_t largestId = 0;
    std::size_t entries = 0;
  };
  // The ids this journal gave or listed in one file: a file's ids count up without gaps but
  // those of writes cut off, so the lowest and the highest stand for them all.
  struct IdsOfFile {
    std::string file;
    std::uint64_t lowest = 0;
    std::uint64_t highest = 0;
  };

  // Makes the directory as append promises; the sentence why it cannot, or empty.
  std::string prepareDirectory();
  // Takes the exclusive lock of the file as it stands at its path now, opened (and made, with
  // `make`) when this journal does not hold it: another program's trim may have renamed a new
  // file over the one held. `status` is the file's, after the lock was taken.
  std::error_code lockFile(const std::string& file, bool make, HeldFile*& held, struct stat& status, bool& made);
  // Writes the newest entries of the scan that fit within the trim's bounds, and the line, into
  // a new file, and renames it over the journal file, which is held from then on; the sentence
  // why it cannot, or empty.
  std::string trim(const std::string& file, HeldFile& held, const JournalScan& scan, const std::string& line);
  static bool isAsSeen(const HeldFile& held, const struct stat& status);
  static void see(HeldFile& held, const struct stat& status);
  // Remembers that the ids from lowest to highest came from the file (the latest file first).
  void rememberIds(const std::string& file, std::uint64_t lowest, std::uint64_t highest);
  const std::string* fileOfId(std::uint64_t id) const;

  std::string m_directory;
  JournalBounds m_bounds;
  bool m_directoryPrepared = false;
  std::map<std::string, HeldFile> m_held;
  std::vector<IdsOfFile> m_idsOfFiles;  // the latest first
};

}  // namespace quillmoor

template <>
struct std::is_error_code_enum<quillmoor::JournalError> : std::true_type {};
