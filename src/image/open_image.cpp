/*
 * Reads records through the file kept open since the load, and writes them through a second open
 * of the same path. openForSave hands over an ImageWriter only when the file is long enough for
 * the table. The writer's commit splits the bytes into runs, writes them in turn and, when one
 * cannot be written, restores the runs before it. OpenImage::readRecord throws on failure, while
 * the writer returns its errors to the caller.
 */
#include "image/open_image.h"

#include <algorithm>
#include <utility>

#include "image/texts.h"

namespace quillmoor {

std::optional<std::string> tooShortForTheTable(const std::string& path, std::int64_t length) {
  // A length equal to kMinimumImageSize is enough.
  if (length >= kMinimumImageSize) return std::nullopt;
  return path + " is too short to hold the entity table: it holds " + std::to_string(length) +
         " bytes, and the table ends at byte " + std::to_string(kMinimumImageSize) + ".";
}

void OpenImage::replace(std::string path, File file) {
  m_path = std::move(path);
  m_file = std::move(file);
}

// m_path stays as it was, so path() still names the last image.
void OpenImage::close() { m_file.close(); }

RecordBytes OpenImage::readRecord(std::int32_t offset) const {
  RecordBytes bytes{};
  if (const std::error_code error = m_file.readAt(byteOffset(offset, 1), bytes)) {
    throw ImageReadError("The record at offset " + hexText(static_cast<std::uint32_t>(offset)) + " of " + m_path +
                         " cannot be read: " + error.message() + ".");
  }
  return bytes;
}

std::variant<ImageWriter, std::string> OpenImage::openForSave() const {
  File file;
  // Set before the open, so that the faults can fail the open itself too.
  file.setFaults(m_saveFaults);
  if (const std::error_code error = file.open(m_path, File::Access::ReadWrite)) {
    return m_path + " cannot be opened for writing: " + error.message() + ". Nothing was saved.";
  }
  if (const std::optional<std::string> tooShort = tooShortForTheTable(m_path, file.lengthAtOpen())) {
    return *tooShort + " Nothing was saved.";
  }
  return ImageWriter(std::move(file));
}

// Sorting brings neighbours together: 2, 3, 12, 11, 10, 5, 4, 1 gives the runs 1..5 and 10..12. A
// byte listed twice meets neither condition and adds nothing.
std::vector<ByteRun> runsOf(std::span<const int> bytes) {
  std::vector<int> sorted(bytes.begin(), bytes.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<ByteRun> runs;
  for (const int k : sorted) {
    if (!runs.empty() && runs.back().last + 1 == k) {
      runs.back().last = k;
    } else if (runs.empty() || runs.back().last != k) {
      runs.push_back({k, k});
    }
  }
  return runs;
}

std::error_code ImageWriter::readRecord(std::int32_t offset, RecordBytes& bytes) const {
  return m_file.readAt(byteOffset(offset, 1), bytes);
}

std::error_code ImageWriter::writeRun(std::int32_t offset, const RecordBytes& bytes, ByteRun run) {
  // +k counts from 1, the array from 0: run 10..12 takes three bytes from index 9.
  const auto from = static_cast<std::size_t>(run.first - 1);
  return m_file.writeAt(byteOffset(offset, run.first), std::span<const std::uint8_t>(bytes).subspan(
                                                           from, static_cast<std::size_t>(run.last - run.first + 1)));
}

CommitOutcome ImageWriter::commit(std::int32_t offset, const RecordBytes& before, const RecordBytes& after,
                                  std::span<const int> bytes) {
  const std::vector<ByteRun> runs = runsOf(bytes);
  CommitOutcome outcome;
  std::size_t written = 0;  // runs
  std::int64_t length = m_file.lengthAtOpen();
  for (; written < runs.size(); ++written) {
    const ByteRun run = runs[written];
    if (written > 0) outcome.error = m_file.length(length);
    // With the record at 100, byte +12 lies at 111, so run 10..12 needs a length of at least 112;
    // 111 stops here.
    if (outcome.error || length <= byteOffset(offset, run.last)) {
      outcome.ending = CommitOutcome::Ending::CutShort;
      outcome.lengthNow = length;
      break;
    }
    if ((outcome.error = writeRun(offset, after, run))) {
      outcome.ending = CommitOutcome::Ending::WriteFailed;
      break;
    }
  }
  // A failed flush leaves the ending at Written with `error` set, and nothing is put back.
  if (outcome.ending == CommitOutcome::Ending::Written) {
    outcome.error = m_file.flush();
    return outcome;
  }
  // `written` is both the index of the run that stopped the loop and the number of runs written
  // before it.
  outcome.run = runs[written];
  if (written == 0) return outcome;
  // The runs written go back as they were, latest first; a run that a cut took off the file is
  // not written again, which would grow it.
  const bool cut = outcome.ending == CommitOutcome::Ending::CutShort && !outcome.error;
  // With the record at 100 and a length of 104, run 1..5 goes back as 1..4 and run 7..8 not at
  // all. After a failed write or an unknown length, whole runs go back.
  const std::int64_t lastInTheFile = cut ? length - offset : kRecordSize;  // the last byte +k the file holds
  for (std::size_t i = written; i-- > 0;) {
    outcome.bytesWrittenBefore += static_cast<std::size_t>(runs[i].last - runs[i].first + 1);
    const ByteRun inTheFile{runs[i].first, static_cast<int>(std::min<std::int64_t>(runs[i].last, lastInTheFile))};
    // The write stands left of && so that it is tried even after an earlier one failed; a single
    // failure keeps putBack false.
    if (inTheFile.first <= inTheFile.last) outcome.putBack = !writeRun(offset, before, inTheFile) && outcome.putBack;
  }
  outcome.putBack = !m_file.flush() && outcome.putBack;
  return outcome;
}

}  // namespace quillmoor
