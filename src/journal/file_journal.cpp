#include "journal/file_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "image/file.h"
#include "journal/journal_format.h"
#include "text/utf8.h"

namespace quillmoor {

namespace {

// How long an append or a mark waits for another program to release the file's lock: a trim
// of a full journal on a slow disk takes well under it; a program stopped while it held the lock
// would otherwise stop every save.
constexpr auto kLockPatience = std::chrono::seconds(5);

std::error_code lastError() { return {errno, std::generic_category()}; }

class JournalErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "quillmoor journal"; }
  std::string message(int value) const override {
    switch (static_cast<JournalError>(value)) {
      case JournalError::UnknownEntry:
        return "no entry of that id was appended or listed through this journal";
      case JournalError::NotAJournal:
        return "the file is no journal that this program can read";
      case JournalError::BadValue:
        return "the kind is none of those the journal knows";
      case JournalError::LockHeld:
        return "another program holds its lock and does not let it go";
    }
    return "unknown journal error";
  }
};

// One open descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : m_fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { ::close(m_fd); }

 private:
  int m_fd;
};

std::string cannotWrite(const std::string& file, const std::string& reason) {
  return "The journal " + quotedName(file) + " cannot be written: " + reason + ".";
}
std::string cannotRead(const std::string& file, const std::string& reason) {
  return "The journal " + quotedName(file) + " cannot be read: " + reason + ".";
}

// Takes the exclusive lock of the open file, waiting at most kLockPatience for another holder.
std::error_code lockExclusive(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
  while (restarted([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
    if (errno != EWOULDBLOCK) return lastError();
    if (std::chrono::steady_clock::now() >= deadline) return JournalError::LockHeld;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {};
}

// Releases, at the end of its scope, the lock taken on the descriptor that `fd` holds, unless
// that descriptor was given up meanwhile (which released it).
class Unlock {
 public:
  explicit Unlock(const int& fd) : m_fd(fd), m_locked(fd) {}
  ~Unlock() {
    if (m_fd == m_locked) ::flock(m_locked, LOCK_UN);
  }
  Unlock(const Unlock&) = delete;
  Unlock& operator=(const Unlock&) = delete;

 private:
  const int& m_fd;
  int m_locked;
};

// Writes all the bytes at the end of the file: in one call unless the system takes fewer.
std::error_code writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = restarted([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (written < 0) return lastError();
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::error_code flush(int fd) {
  if (restarted([fd] { return ::fsync(fd); }) != 0) return lastError();
  return {};
}

// Flushes a directory, so that a file made or renamed in it stays after a crash.
std::error_code flushDirectory(const std::string& directory) {
  const int fd = restarted([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return lastError();
  const Descriptor descriptor(fd);
  return flush(fd);
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Makes the directory and each missing parent, of mode 0700 as the XDG rules ask, each flushed
// into its parent.
std::error_code makeDirectories(const std::string& directory) {
  for (std::size_t end = directory.find('/', 1);; end = directory.find('/', end + 1)) {
    const std::string part = directory.substr(0, end);
    if (!part.empty() && part.back() != '/') {
      if (::mkdir(part.c_str(), 0700) == 0) {
        if (::chmod(part.c_str(), 0700) != 0) return lastError();  // the umask takes bits away
        if (const std::error_code error = flushDirectory(parentOf(part))) return error;
      } else if (errno != EEXIST) {
        return lastError();
      }
    }
    if (end == std::string::npos) return {};
  }
}

// The whole open file, read up to the length it had at `status`.
std::error_code readWhole(int fd, const struct stat& status, std::string& text) {
  text.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got =
        restarted([&] { return ::pread(fd, text.data() + done, text.size() - done, static_cast<off_t>(done)); });
    if (got < 0) return lastError();
    if (got == 0) break;  // the file was cut shorter meanwhile
    done += static_cast<std::size_t>(got);
  }
  text.resize(done);
  return {};
}

// The journal file's text as a scan; the clause why it cannot be read, or empty.
std::string readJournal(int fd, const struct stat& status, std::string& text, JournalScan& scan,
                        ScanDepth depth = ScanDepth::Entries) {
  if (status.st_size > kJournalReadLimit) return "it is larger than 256 MiB, which no journal of this program becomes";
  if (const std::error_code error = readWhole(fd, status, text)) return error.message();
  auto scanned = scanJournal(text, depth);
  if (auto* reason = std::get_if<std::string>(&scanned)) return std::move(*reason);
  scan = std::move(std::get<JournalScan>(scanned));
  return {};
}

// How many bytes from the start of the file its whole lines take: the offset just past its
// last line feed. As append does, a mark cuts away a line cut off at the end before it.
std::error_code endOfLastLine(int fd, std::int64_t size, std::int64_t& end) {
  char last = '\n';
  if (size > 0 && restarted([&] { return ::pread(fd, &last, 1, size - 1); }) != 1) return lastError();
  end = size;
  if (last == '\n') return {};
  std::string chunk(64 * 1024, '\0');
  while (end > 0) {
    const std::int64_t from = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(chunk.size()));
    const auto length = static_cast<std::size_t>(end - from);
    if (restarted([&] { return ::pread(fd, chunk.data(), length, from); }) != static_cast<ssize_t>(length)) {
      return lastError();
    }
    const std::size_t feed = std::string_view(chunk.data(), length).find_last_of('\n');
    if (feed != std::string_view::npos) {
      end = from + static_cast<std::int64_t>(feed) + 1;
      return {};
    }
    end = from;
  }
  return {};
}

std::int64_t timeNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

const std::error_category& journalErrorCategory() {
  static const JournalErrorCategory category;
  return category;
}

std::error_code make_error_code(JournalError error) { return {static_cast<int>(error), journalErrorCategory()}; }

std::string journalFileName(const std::string& imagePath) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : imagePath) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 1099511628211u;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) name[static_cast<std::size_t>(i)] = kDigits[hash & 0xF];
  return name + ".journal";
}

FileJournal::FileJournal(std::string directory, JournalBounds bounds)
    : m_directory(std::move(directory)), m_bounds(bounds) {}

FileJournal::~FileJournal() {
  for (auto& [file, held] : m_held) {
    if (held.fd >= 0) ::close(held.fd);
  }
}

std::string FileJournal::prepareDirectory() {
  if (m_directoryPrepared) return {};
  const std::string shown = "The journal's directory " + quotedName(m_directory);
  struct stat status {};
  bool made = false;
  if (::stat(m_directory.c_str(), &status) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return shown + " cannot be reached: " + lastError().message() + ".";
    if (const std::error_code error = makeDirectories(m_directory)) {
      return shown + " cannot be made: " + error.message() + ".";
    }
    if (::stat(m_directory.c_str(), &status) != 0) return shown + " cannot be reached: " + lastError().message() + ".";
    made = true;
  }
  if (!S_ISDIR(status.st_mode)) return shown + " is not a directory.";
  // What the journal holds is the user's own: nobody else may read it. A directory of someone
  // else's is left as it is; its modes decide.
  if (!made && status.st_uid == ::geteuid() && (status.st_mode & 07077) != 0 &&
      ::chmod(m_directory.c_str(), status.st_mode & 0700) != 0) {
    return shown + " cannot be made private (mode 0700): " + lastError().message() + ".";
  }
  m_directoryPrepared = true;
  return {};
}

void FileJournal::rememberIds(const std::string& file, std::uint64_t lowest, std::uint64_t highest) {
  // A program keeps the files of a few images at most; the ids of older ones are let go.
  constexpr std::size_t kFilesRemembered = 16;
  auto known = std::find_if(m_idsOfFiles.begin(), m_idsOfFiles.end(), [&](const auto& f) { return f.file == file; });
  if (known == m_idsOfFiles.end()) {
    m_idsOfFiles.insert(m_idsOfFiles.begin(), IdsOfFile{file, lowest, highest});
    if (m_idsOfFiles.size() > kFilesRemembered) m_idsOfFiles.pop_back();
    return;
  }
  std::rotate(m_idsOfFiles.begin(), known, known + 1);
  IdsOfFile& ids = m_idsOfFiles.front();
  ids.lowest = std::min(ids.lowest, lowest);
  ids.highest = std::max(ids.highest, highest);
}

const std::string* FileJournal::fileOfId(std::uint64_t id) const {
  for (const IdsOfFile& f : m_idsOfFiles) {
    if (id >= f.lowest && id <= f.highest) return &f.file;
  }
  return nullptr;
}

std::error_code FileJournal::lockFile(const std::string& file, bool make, HeldFile*& held, struct stat& status,
                                      bool& made) {
  // A program writes the journals of a few images at most; the files of others are let go.
  constexpr std::size_t kFilesHeld = 16;
  if (m_held.size() >= kFilesHeld && m_held.count(file) == 0) {
    if (m_held.begin()->second.fd >= 0) ::close(m_held.begin()->second.fd);
    m_held.erase(m_held.begin());
  }
  HeldFile& h = m_held[file];
  held = &h;
  made = false;
  constexpr int kFlags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const bool openedNow = h.fd < 0;
    if (openedNow) {
      h = HeldFile{};
      h.fd = restarted([&] { return ::open(file.c_str(), kFlags); });
      if (h.fd < 0 && errno == ENOENT && make) {
        h.fd = restarted([&] { return ::open(file.c_str(), kFlags | O_CREAT | O_EXCL, 0600); });
        if (h.fd < 0 && errno == EEXIST) continue;  // another program made it first
        made = h.fd >= 0;
      }
      if (h.fd < 0) return lastError();
      struct stat opened {};
      std::error_code refused;
      if (::fstat(h.fd, &opened) != 0) {
        refused = lastError();
      } else if (!S_ISREG(opened.st_mode)) {
        refused = make_error_code(FileError::NotARegularFile);
      }
      if (refused) {
        ::close(h.fd);
        h.fd = -1;
        return refused;
      }
      h.device = opened.st_dev;
      h.inode = opened.st_ino;
    }
    if (const std::error_code error = lockExclusive(h.fd)) return error;
    // The file at the path now; while it is the one held, its status is the held file's. A file
    // held from before that changed since this journal's last write (another program wrote it,
    // or its mode changed) is opened again, so that the system judges its modes anew.
    const bool atPath = ::stat(file.c_str(), &status) == 0;
    if (atPath && status.st_dev == h.device && status.st_ino == h.inode && (openedNow || isAsSeen(h, status))) {
      return {};
    }
    const std::error_code error = atPath || errno == ENOENT ? std::error_code() : lastError();
    ::close(h.fd);  // which releases its lock
    h.fd = -1;
    if (error) return error;
  }
  return JournalError::LockHeld;  // replaced again and again: another program keeps rewriting it
}

JournalAppend FileJournal::append(const JournalEntry& given) {
  if (given.imagePath.empty() || given.imagePath.front() != '/') {
    return "The journal takes an image by its absolute path, not " + quotedName(given.imagePath) + ".";
  }
  JournalEntry entry = given;
  if (entry.time == 0) entry.time = timeNow();
  const std::string file = m_directory + "/" + journalFileName(entry.imagePath);
  if (!writeKindName(entry.kind)) return cannotWrite(file, "the entry's kind is none of those the journal knows");

  if (std::string refused = prepareDirectory(); !refused.empty()) return refused;
  HeldFile* held = nullptr;
  struct stat status {};
  bool made = false;
  std::error_code error = lockFile(file, true, held, status, made);
  if (error == std::errc::no_such_file_or_directory) {
    // The directory went since it was made: made again once.
    m_directoryPrepared = false;
    if (std::string refused = prepareDirectory(); !refused.empty()) return refused;
    error = lockFile(file, true, held, status, made);
  }
  if (error) return cannotWrite(file, error.message());
  const Unlock unlock(held->fd);
  const int fd = held->fd;
  const std::int64_t size = status.st_size;

  // What the file holds: as this journal left it when nobody wrote it since, else read anew.
  std::string text;
  JournalScan scan;
  std::uint64_t largestId = 0;
  std::size_t entries = 0;
  std::int64_t wholeLines = 0;  // what stays of the file: all but a line cut off at its end
  const bool known = isAsSeen(*held, status) && size > 0;
  if (known) {
    largestId = held->largestId;
    entries = held->entries;
    wholeLines = size;
    scan.hasHeader = true;
  } else {
    if (std::string reason = readJournal(fd, status, text, scan, ScanDepth::Ids); !reason.empty()) {
      return cannotRead(file, reason);
    }
    largestId = scan.entries.empty() ? 0 : scan.entries.back().stored.id;
    entries = scan.entries.size();
    wholeLines = static_cast<std::int64_t>(scan.wholeLines);
  }

  const std::uint64_t id = largestId + 1;
  const std::string line = *entryLine(id, entry);
  const std::string bytes = (scan.hasHeader ? "" : journalHeaderLine()) + line;
  if (entries + 1 > m_bounds.maxEntries || wholeLines + static_cast<std::int64_t>(bytes.size()) > m_bounds.maxBytes) {
    if (known) {
      if (std::string reason = readJournal(fd, status, text, scan, ScanDepth::Ids); !reason.empty()) {
        return cannotRead(file, reason);
      }
    }
    if (std::string refused = trim(file, *held, scan, line); !refused.empty()) return refused;
  } else {
    // A line cut off at the end goes first: the end of a cut entry's line could otherwise make
    // it whole again. It is only what a write cut off left (every write is made under the lock),
    // and was never an entry. An empty file, or one cut off as it was made, begins anew.
    if (wholeLines < size && restarted([&] { return ::ftruncate(fd, wholeLines); }) != 0) {
      return cannotWrite(file, lastError().message());
    }
    error = writeAll(fd, bytes);
    if (!error) error = flush(fd);
    if (!error && made) error = flushDirectory(m_directory);
    if (!error && ::fstat(fd, &status) != 0) error = lastError();
    if (error) {
      // Nothing of the entry stays: what was written of it goes, and the file is as it was.
      held->seen = false;
      static_cast<void>(restarted([&] { return ::ftruncate(fd, wholeLines); }));
      return cannotWrite(file, error.message());
    }
    see(*held, status);
    held->entries = entries + 1;
  }
  held->largestId = id;
  rememberIds(file, id, id);
  return id;
}

std::string FileJournal::trim(const std::string& file, HeldFile& held, const JournalScan& scan,
                              const std::string& line) {
  // The newest entries that fit within the trim's bounds beside the new one, each with its mark.
  const std::string header = journalHeaderLine();
  std::size_t first = scan.entries.size();
  std::size_t kept = 1;
  auto bytes = static_cast<std::int64_t>(header.size() + line.size());
  while (first > 0) {
    const ScannedEntry& older = scan.entries[first - 1];
    const auto cost = static_cast<std::int64_t>(older.line.size() + older.markLine.size());
    if (kept + 1 > m_bounds.trimmedEntries || bytes + cost > m_bounds.trimmedBytes) break;
    bytes += cost;
    ++kept;
    --first;
  }
  std::string trimmed = header;
  trimmed.reserve(static_cast<std::size_t>(bytes));
  for (std::size_t i = first; i < scan.entries.size(); ++i) {
    trimmed += scan.entries[i].line;
    trimmed += scan.entries[i].markLine;
  }
  trimmed += line;

  std::string temporary = file + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_APPEND | O_CLOEXEC);
  if (fd < 0) return cannotWrite(file, "a new file beside it cannot be made: " + lastError().message());
  struct stat status {};
  std::error_code error = writeAll(fd, trimmed);
  if (!error) error = flush(fd);
  if (!error && ::fstat(fd, &status) != 0) error = lastError();
  if (!error && ::rename(temporary.c_str(), file.c_str()) != 0) error = lastError();
  if (error) {
    ::unlink(temporary.c_str());
    ::close(fd);
    return cannotWrite(file, error.message());
  }
  // The old file goes, and its lock with it; the new one is held from now on.
  ::close(held.fd);
  held.fd = fd;
  held.device = status.st_dev;
  held.inode = status.st_ino;
  held.seen = false;
  if (const std::error_code flushed = flushDirectory(m_directory)) return cannotWrite(file, flushed.message());
  see(held, status);
  held.entries = kept;
  return {};
}

bool FileJournal::isAsSeen(const HeldFile& held, const struct stat& status) {
  const auto same = [](const std::timespec& a, const std::timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  return held.seen && held.device == status.st_dev && held.inode == status.st_ino && held.size == status.st_size &&
         same(held.modified, status.st_mtim) && same(held.changed, status.st_ctim);
}

void FileJournal::see(HeldFile& held, const struct stat& status) {
  held.seen = true;
  held.size = status.st_size;
  held.modified = status.st_mtim;
  held.changed = status.st_ctim;
}

std::error_code FileJournal::mark(std::uint64_t id, const JournalMark& mark) {
  const std::string* known = fileOfId(id);
  if (known == nullptr) return JournalError::UnknownEntry;
  const std::string file = *known;
  const std::optional<std::string> line = markLine(id, mark);
  if (!line) return JournalError::BadValue;

  // The file held just as this journal's last write left it (the entry's append, as a rule): the
  // mark is one write at its end, without the lock. A mark is not flushed, and one that another
  // program's trim or a crash loses is found again at the next load, by comparing the record
  // with the entry; the file's length after the write tells whether another program wrote
  // meanwhile, which the next append then reads.
  if (const auto fast = m_held.find(file); fast != m_held.end() && fast->second.fd >= 0 && fast->second.seen) {
    HeldFile& h = fast->second;
    if (const std::error_code error = writeAll(h.fd, *line)) {
      h.seen = false;
      return error;
    }
    struct stat after {};
    if (::fstat(h.fd, &after) == 0 && after.st_size == h.size + static_cast<std::int64_t>(line->size())) {
      see(h, after);
    } else {
      h.seen = false;
    }
    return {};
  }

  HeldFile* held = nullptr;
  struct stat status {};
  bool made = false;
  if (const std::error_code error = lockFile(file, false, held, status, made)) return error;
  const Unlock unlock(held->fd);
  const int fd = held->fd;
  const std::int64_t size = status.st_size;
  std::int64_t wholeLines = size;
  const bool asSeen = isAsSeen(*held, status);
  if (!asSeen) {
    // Written by another program since, or never by this one: is it still this format's, and
    // is its last line whole?
    const std::string header = journalHeaderLine();
    std::string start(header.size(), '\0');
    const ssize_t got = restarted([&] { return ::pread(fd, start.data(), start.size(), 0); });
    if (got < 0) return lastError();
    start.resize(static_cast<std::size_t>(got));
    if (start != header) return header.starts_with(start) ? JournalError::UnknownEntry : JournalError::NotAJournal;
    if (const std::error_code error = endOfLastLine(fd, size, wholeLines)) return error;
    if (wholeLines < size && restarted([&] { return ::ftruncate(fd, wholeLines); }) != 0) return lastError();
  }

  std::error_code error = writeAll(fd, *line);
  if (!error && ::fstat(fd, &status) != 0) error = lastError();
  if (error) {
    held->seen = false;
    static_cast<void>(restarted([&] { return ::ftruncate(fd, wholeLines); }));
    return error;
  }
  if (asSeen) see(*held, status);
  return {};
}

JournalRead FileJournal::entriesOf(const std::string& imagePath) {
  if (imagePath.empty() || imagePath.front() != '/') {
    return "The journal keeps an image by its absolute path, not " + quotedName(imagePath) + ".";
  }
  const std::string file = m_directory + "/" + journalFileName(imagePath);
  const int fd = restarted([&] { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK); });
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::vector<StoredEntry>{};
    return cannotRead(file, lastError().message());
  }
  const Descriptor descriptor(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return cannotRead(file, lastError().message());
  if (!S_ISREG(status.st_mode)) return cannotRead(file, make_error_code(FileError::NotARegularFile).message());
  std::string text;
  JournalScan scan;
  if (std::string reason = readJournal(fd, status, text, scan); !reason.empty()) return cannotRead(file, reason);

  std::vector<StoredEntry> entries;
  entries.reserve(scan.entries.size());
  for (ScannedEntry& scanned : scan.entries) {
    if (scanned.stored.entry.imagePath == imagePath) entries.push_back(std::move(scanned.stored));
  }
  if (!entries.empty()) rememberIds(file, entries.front().id, entries.back().id);
  return entries;
}

}  // namespace quillmoor
