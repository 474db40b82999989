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
// is then rewritten once in every thousand saves or so, not at every save from then on. The
// newest entry is always kept, however large it is.
struct JournalBounds {
  std::size_t maxEntries = 10'000;
  std::int64_t maxBytes = 8 * 1024 * 1024;
  std::size_t trimmedEntries = 9'000;
  std::int64_t trimmedBytes = 7 * 1024 * 1024;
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

class FileJournal : public WriteJournal {
 public:
  // The journal in that directory (absolute, as journalDirectory gives it). Nothing is looked at
  // or made until the first append.
  explicit FileJournal(std::string directory, JournalBounds bounds = {});

  // Appends the entry to its image's file under the file's lock, as the next id (one more than
  // the largest in the file, 1 in a new one), in one write, and flushes it (fsync; the directory
  // too when the file is new). An entry of time 0 is given the time now. Made on the first
  // append, with any missing parents: the directory, of mode 0700 (a directory of ours with a
  // wider mode is narrowed to it). When the entry would pass a bound, the file's newest entries
  // that fit (each with its last mark) and this one are written to a new file beside it,
  // flushed, and renamed over it. Refused with a sentence that names the file (or directory) and
  // the reason, with nothing of the entry left that reads as one: a path that is not absolute, a
  // kind out of range, a directory or file that cannot be made, opened or written (read-only, a
  // full disk), a file that cannot be read (another program's, a later format: never written),
  // a lock another program holds for more than a few seconds.
  JournalAppend append(const JournalEntry& entry) override;

  // Appends the mark to the file of the entry of that id, under its lock, in one write, without a
  // flush. The file is that of the latest append or entriesOf of this journal that gave or listed
  // the id (ids are unique only within one image's file). JournalError::UnknownEntry when none
  // did, NotAJournal when the file is no longer one this program reads, the system's error when
  // it cannot be opened or written (nothing of the mark left then); a cleared code otherwise.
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
  // What this journal last saw of a file it wrote, right after its own write: if the file is
  // still so (same inode, length and modification time), nobody wrote it since, and the next
  // append needs not read it again.
  struct SeenFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::timespec modified{};
    std::uint64_t largestId = 0;
    std::size_t entries = 0;
  };
  // The ids this journal gave or listed in one file, in increasing order.
  struct IdsOfFile {
    std::string file;
    std::vector<std::uint64_t> ids;
  };

  // Makes the directory as append promises; the sentence why it cannot, or empty.
  std::string prepareDirectory();
  // Writes the newest entries of the scan that fit within the trim's bounds, and the line, into
  // a new file, and renames it over the journal file; the sentence why it cannot, or empty.
  std::string trim(const std::string& file, const JournalScan& scan, const std::string& line);
  // Whether the file is as this journal last saw it (see), and its record of it holds.
  bool isAsSeen(const std::string& file, const struct stat& status) const;
  void see(const std::string& file, const struct stat& status);
  void rememberIds(const std::string& file, const std::vector<std::uint64_t>& ids);
  const std::string* fileOfId(std::uint64_t id) const;

  std::string m_directory;
  JournalBounds m_bounds;
  bool m_directoryPrepared = false;
  std::map<std::string, SeenFile> m_seen;
  std::vector<IdsOfFile> m_idsOfFiles;  // the latest first
};

}  // namespace quillmoor

template <>
struct std::is_error_code_enum<quillmoor::JournalError> : std::true_type {};
