#include "table_text/record_write.h"

#include <utility>

#include "image/open_image.h"

namespace quillmoor {

RecordWrites writeImportedRecords(const ImportedImage& image, const std::string& path,
                                  std::span<const RecordWrite> writes, const FileFaults* faults) {
  RecordWrites outcome;
  if (writes.empty()) return outcome;
  const auto refuse = [&outcome](std::string failure) {
    outcome.failedAt = 0;
    outcome.failure = std::move(failure);
    return outcome;
  };
  File file;
  file.setFaults(faults);
  if (const std::error_code error = file.open(image.path, File::Access::ReadWrite)) {
    return refuse(path + " cannot be opened for writing: " + error.message() + ".");
  }
  if (file.identity() != image.identity) {
    return refuse(path + " was replaced by another file after the import read it.");
  }
  if (const std::optional<std::string> tooShort = tooShortForTheTable(path, file.lengthAtOpen())) {
    return refuse(*tooShort);
  }
  ImageWriter writer(std::move(file));

  std::size_t next = 0;
  bool wroteAny = false;  // and so has to flush
  for (; next < writes.size(); ++next) {
    const RecordWrite& write = writes[next];
    RecordBytes now{};
    if (const std::error_code error = writer.readRecord(write.offset, now)) {
      outcome.failure = "The record at offset " + offsetText(write.record) + " of " + path +
                        " cannot be read again before it is written: " + error.message() + ".";
      break;
    }
    if (now != write.asRead) {
      outcome.failure = "Another program changed the record at offset " + offsetText(write.record) + " of " + path +
                        " after the import read it.";
      break;
    }
    const CommitOutcome committed = writer.write(write.offset, write.asRead, write.toWrite, write.changed);
    wroteAny = wroteAny || committed.ending == CommitOutcome::Ending::Written || committed.bytesWrittenBefore > 0;
    if (committed.ending != CommitOutcome::Ending::Written) {
      outcome.failure = toldOfCommit(committed, write.offset, path);
      break;
    }
  }
  if (next == writes.size()) {
    outcome.written = writes.size();
    outcome.flushError = writer.flush();
    return outcome;
  }
  outcome.failedAt = next;
  // The records written before go back as they were read, latest first. A record whose
  // put-back fails keeps the import's bytes: its own commit puts back the put-back.
  for (std::size_t i = next; i-- > 0;) {
    const RecordWrite& write = writes[i];
    if (writer.write(write.offset, write.toWrite, write.asRead, write.changed).ending !=
        CommitOutcome::Ending::Written) {
      outcome.stillWritten.insert(outcome.stillWritten.begin(), i);
    }
  }
  outcome.written = outcome.stillWritten.size();
  if (wroteAny) outcome.flushError = writer.flush();
  return outcome;
}

}  // namespace quillmoor
