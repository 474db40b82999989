// The image the editor works on: the file a load opened for reading, kept open until the
// program ends and named by the path it was opened by. Every read goes through that open file;
// every write opens the path once more, in a write transaction (image/write_transaction.h).
#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <variant>

#include "image/file.h"
#include "image/image_fault.h"
#include "image/table_geometry.h"
#include "image/write_transaction.h"

namespace quillmoor {

class WriteJournal;

class OpenImage {
 public:
  // writeFaults: asked before each call of a write transaction's file (File's seam); journal:
  // where the transactions journal their writes. Either may be nullptr; both must outlive the
  // image.
  explicit OpenImage(const FileFaults* writeFaults = nullptr, WriteJournal* journal = nullptr)
      : m_writeFaults(writeFaults), m_journal(journal) {}
  OpenImage(const OpenImage&) = delete;
  OpenImage& operator=(const OpenImage&) = delete;

  bool isOpen() const { return m_file.isOpen(); }
  const std::string& path() const { return m_path; }  // empty before the first load
  // The device and inode of the file opened at the load; zeros when none is open.
  const FileIdentity& identity() const { return m_file.identity(); }
  // The journal the writes go to, or nullptr.
  WriteJournal* journal() const { return m_journal; }

  // Whether the user is to be told now that the image's writes cannot be journaled: true the
  // first time it is asked for the image at a path, false after.
  bool tellJournalProblemOnce();

  // Makes the file that a load opened for reading, by `path`, the open image, and closes the
  // image open before.
  void replace(std::string path, File file);
  // Closes the image; none is open afterwards.
  void close();

  // Reads the record's bytes +1..+17 from the record offset on, in one read, through the file
  // opened at the load. The error (FileError::EndsBeforeTheBytes when the file was cut before
  // them, bad_file_descriptor when no image is open), or a cleared code.
  std::error_code readRecord(std::int32_t offset, RecordBytes& bytes) const;

  // Opens a write transaction on the file that stands at the image's path now: refused
  // (ImageFault::Kind::Replaced) when it is another file than the one opened at the load, and,
  // as WriteTransaction::open refuses, when it cannot be opened for writing or is too short.
  std::variant<WriteTransaction, ImageFault> openForWriting() const;

 private:
  const FileFaults* m_writeFaults;
  WriteJournal* m_journal;
  std::string m_path;
  File m_file;
  std::string m_journalProblemToldFor;  // the path whose journal trouble the user was told of
};

}  // namespace quillmoor
