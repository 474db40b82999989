// The image the editor works on: the file a load opened for reading, kept open until the
// program ends and named by the path it was opened by. Every read goes through that open file;
// a save opens the path once more, for writing, and commits a record's bytes through it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "image/file.h"
#include "image/table_geometry.h"

namespace quillmoor {

// Bytes of the open image could not be read (the file has shrunk or gone bad since the load).
// what() is a sentence for the user.
class ImageReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one check that a file can be an image: of `length` bytes, it holds the whole entity
// table. Nothing when it does; otherwise the sentence that says so, naming the file.
std::optional<std::string> tooShortForTheTable(const std::string& path, std::int64_t length);

class ImageWriter;

class OpenImage {
 public:
  // saveFaults: asked before each call of a save's file (File's seam), nullptr for none; they
  // must outlive the image.
  explicit OpenImage(const FileFaults* saveFaults = nullptr) : m_saveFaults(saveFaults) {}
  OpenImage(const OpenImage&) = delete;
  OpenImage& operator=(const OpenImage&) = delete;

  bool isOpen() const { return m_file.isOpen(); }
  const std::string& path() const { return m_path; }  // empty before the first load
  // The device and inode of the file opened at the load; zeros when none is open.
  const FileIdentity& identity() const { return m_file.identity(); }

  // Makes the file that a load opened for reading, by `path`, the open image, and closes the
  // image open before.
  void replace(std::string path, File file);
  // Closes the image; none is open afterwards.
  void close();

  // The record's bytes +1..+17 from the record offset on, in one read. Throws ImageReadError,
  // naming the record, the image and the reason, when any of them cannot be read.
  RecordBytes readRecord(std::int32_t offset) const;

  // Opens the file that stands at the image's path now, for one save: for reading and writing,
  // never creating or truncating it, and only when it holds the whole table
  // (tooShortForTheTable). Whether it is the file opened at the load is for the caller to
  // compare (ImageWriter::identity). Returns the writer, or, with nothing opened, the message
  // that says why not and that nothing was saved.
  std::variant<ImageWriter, std::string> openForSave() const;

 private:
  const FileFaults* m_saveFaults;
  std::string m_path;
  File m_file;
};

// Bytes +first to +last of a record, adjacent: what one write call writes.
struct ByteRun {
  int first;
  int last;
};
// The runs that the bytes (+k, in any order) make, from the record's first byte on.
std::vector<ByteRun> runsOf(std::span<const int> bytes);

// How a commit of a record's bytes ended.
struct CommitOutcome {
  enum class Ending {
    Written,      // every byte is written; `error` tells whether the flush to the disk failed
    WriteFailed,  // the write of `run` failed with `error`
    CutShort,     // another program cut the file to `lengthNow` bytes, before `run`'s end: `run`
                  // and those after it were not written, since the writes would grow the file
                  // again (`error` tells when the length could not be read at all)
  };
  Ending ending = Ending::Written;
  ByteRun run{};
  std::error_code error;
  std::int64_t lengthNow = 0;
  // The bytes written before `run`, and whether they are all back as they were before the
  // commit (put back and flushed); always true for a commit that wrote nothing.
  std::size_t bytesWrittenBefore = 0;
  bool putBack = true;
};

// The image open for reading and writing for one save; closed when the writer goes.
class ImageWriter {
 public:
  explicit ImageWriter(File file) : m_file(std::move(file)) {}

  // The file the writer opened.
  const FileIdentity& identity() const { return m_file.identity(); }
  // The record's bytes +1..+17, read through the writer's own open.
  std::error_code readRecord(std::int32_t offset, RecordBytes& bytes) const;

  // Writes the record at `offset` from `before` (what the file held just now, read through
  // this writer) to `after`: bytes +k of `bytes` only, one write call per run of adjacent
  // bytes, in the order of the record; then the flush. No write grows the file: the length is
  // taken before each run (the open's for the first) and a file that another program cut
  // shorter than a run's end gets neither that run nor those after it. When a write fails or
  // the file was cut, the runs already written are put back from `before`, as far as the file
  // still holds them, and flushed.
  CommitOutcome commit(std::int32_t offset, const RecordBytes& before, const RecordBytes& after,
                       std::span<const int> bytes);

 private:
  std::error_code writeRun(std::int32_t offset, const RecordBytes& bytes, ByteRun run);

  File m_file;
};

}  // namespace quillmoor
