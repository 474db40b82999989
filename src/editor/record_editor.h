// Showing a record, the safety lock and saving: the handlers of the main window's record fields.
#pragma once

#include <vector>

namespace quillmoor {

struct Module1;
class Form1;
class MessageBoxes;

// The enabled states that the safety lock leaves the guarded boxes in.
struct GuardedStates {
  bool itemAndFlag;  // Text11, Text16, Text18: item number and event flag
  bool itemData;     // Text12, Text13, Text14: item data
};

// Lock on: the item number and event flag can be edited only for an Item (type position 1),
// the item data never. Lock off: all six can be edited.
GuardedStates lockRule(bool lockOn, int typePosition);

// The record bytes (+k) a save writes, in the order written. Always +2, +3, +12, +11, +10, +5,
// +4, +1; then +14, +7, +8 for an Item or with the lock off; then +17, +16, +15 with the lock
// off.
std::vector<int> bytesToWrite(bool lockOn, int typePosition);

// The Click of Combo1: reads the record at the selector's position, then fills the fields from
// it. When the record cannot be read, shows no record (showNoRecord) and tells the user why.
void showRecord(Form1& form1, const Module1& module1, MessageBoxes& messages);

// Empties every field and the Offset box, leaves the type and direction selectors without an
// entry and sets the guarded boxes by the lock rule, so that a save writes nothing.
void showNoRecord(Form1& form1);

// The lock step of the record display: sets all six guarded boxes by the lock rule.
void applyLockRule(Form1& form1);

// The Click of tools_saftey: switches the lock and sets the guarded boxes.
void lockToggle(Form1& form1);

// The Click of Combo2: sets Text11, Text16 and Text18 for the picked type.
void typeHandling(Form1& form1);

// The Click of Command2: checks every field it will write, then stages and writes the bytes of
// the shown record one at a time. Writes nothing when no record is shown, when a field is not
// valid or when the image cannot be written now; tells the user why.
void saveRecord(Form1& form1, Module1& module1, MessageBoxes& messages);

}  // namespace quillmoor
