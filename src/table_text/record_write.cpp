/*
 * Refuses a record without looking at it, and touches no file.
 */
#include "table_text/record_write.h"

namespace quillmoor {

std::optional<std::string> writeImportedRecord(const ImportedImage&, const RecordWrite&) {
  return std::string("writing records into an image is not built yet");
}

}  // namespace quillmoor
