// How an announcement names the record that a move through the table reached.
#pragma once

#include <string>

namespace quillmoor {

class MainWindow;

// Whether the main window shows record `record` now: the record selector is on it and its
// record could be read (one that cannot is not shown, and the user has been told why).
bool showsRecord(const MainWindow& window, int record);

// The record by its offset and its entry in the record selector, as a listener hears it:
// "the record at offset F8E60: Lever (down)"; by its offset alone when its entry is empty.
std::string recordAsTold(const MainWindow& window, int record);

}  // namespace quillmoor
