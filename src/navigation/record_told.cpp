/*
 * Confirms that a move reached its record and words the announcement, both from the main window's
 * state.
 */
#include "navigation/record_told.h"

#include <vector>

#include "editor/main_window.h"
#include "image/field_names.h"
#include "image/table_geometry.h"

namespace quillmoor {

bool showsRecord(const MainWindow& window, int record) {
  // The selector can stand on a record that could not be read, so the shown record's offset must
  // match too.
  return window.recordSelector.position() == record && window.shownRecord() &&
         window.shownRecord()->offset() == recordOffset(record);
}

std::string recordAsTold(const MainWindow& window, int record) {
  const std::vector<std::string>& names = window.recordSelector.entries();
  const std::string name = isEntry(record, names.size()) ? names[static_cast<std::size_t>(record)] : std::string();
  return "the " + recordAt(recordOffset(record)) + (name.empty() ? "" : ": " + name);
}

}  // namespace quillmoor
