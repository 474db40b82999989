/*
 * Serves reads from the file opened at the load, and hands each write transaction that file's
 * identity to check the path against.
 */
#include "image/open_image.h"

#include <utility>

namespace quillmoor {

void OpenImage::replace(std::string path, File file) {
  m_path = std::move(path);
  m_file = std::move(file);
}

bool OpenImage::tellJournalProblemOnce() {
  // Only the last path told is kept: asking for A, B, then A gives true each time.
  if (m_journalProblemToldFor == m_path) return false;
  m_journalProblemToldFor = m_path;
  return true;
}

void OpenImage::close() { m_file.close(); }

std::error_code OpenImage::readRecord(std::int32_t offset, RecordBytes& bytes) const {
  return m_file.readAt(byteOffset(offset, 1), bytes);
}

std::variant<WriteTransaction, ImageFault> OpenImage::openForWriting() const {
  return WriteTransaction::open(m_path, m_file.identity(), m_writeFaults, m_journal);
}

}  // namespace quillmoor
