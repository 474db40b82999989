/*
 * Sets up the main window's controls and keeps the record shown together with the draft of the
 * user's edits. A table from byte number to box or selector drives the rest: screen reader names,
 * edit handlers and the choice of guarded boxes all loop over it, so it must be filled first.
 * Edits flow from a control's handler into the draft, and showing another record replaces the
 * draft.
 */
#include "editor/main_window.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace quillmoor {

MainWindow::MainWindow() : Window("Form1", "Quillmoor", 6630, 2295) {
  border = Border::Fixed;
  minMaxButtons = false;
  inTaskBar = true;

  // Bottom to top: frames, then their captions, then the fields over them.
  for (Rectangle* frame : {&fieldsFrame, &textPointerFrame, &eventFlagFrame, &itemDataFrame}) add(*frame);
  for (Label* label :
       {&spriteNameCaption, &spriteNumberCaption, &textPointerCaption, &moveNumberCaption, &directionCaption,
        &typeCaption, &itemNumberCaption, &itemDataCaption, &eventFlagCaption, &offsetCaption}) {
    add(*label);
  }
  // The list type is spelled out because boxes, selectors and buttons have different pointer
  // types, from which no common type could be deduced.
  for (Control* control : std::initializer_list<Control*>{&recordSelector, &spriteNumber, &textPointer3, &textPointer2,
                                                          &textPointer1, &moveNumber, &directionSelector, &typeSelector,
                                                          &itemNumber, &itemData3, &itemData2, &itemData1, &eventFlag1,
                                                          &eventFlag2, &offsetBox, &saveButton, &randomOffsetButton}) {
    add(*control);
  }

  // Each shown byte: the box or the selector that shows it.
  m_bytes[1] = {nullptr, &typeSelector};
  m_bytes[2] = {&spriteNumber, nullptr};
  m_bytes[3] = {&spriteNumber, nullptr};
  m_bytes[4] = {nullptr, &directionSelector};
  m_bytes[5] = {&moveNumber, nullptr};
  m_bytes[7] = {&eventFlag1, nullptr};
  m_bytes[8] = {&eventFlag2, nullptr};
  m_bytes[10] = {&textPointer1, nullptr};
  m_bytes[11] = {&textPointer2, nullptr};
  m_bytes[12] = {&textPointer3, nullptr};
  m_bytes[14] = {&itemNumber, nullptr};
  m_bytes[15] = {&itemData1, nullptr};
  m_bytes[16] = {&itemData2, nullptr};
  m_bytes[17] = {&itemData3, nullptr};
  nameForScreenReaders();
  readEditsIntoTheDraft();

  // Everything that edits starts disabled in three steps, because the guarded boxes and the Offset
  // box are not among the editing controls.
  for (Control* control : editingControls()) control->setEnabled(false);
  for (TextBox* box : guardedBoxes()) box->setEnabled(false);
  offsetBox.setEnabled(false);
  undoItem.setEnabled(false);  // until a load finds a save to take back
  safetyLockItem.setChecked(true);
  hiddenLoadItem.setVisible(false);

  fileMenu.items = {&loadItem, &hiddenLoadItem, &fileSeparator, &quitItem};
  toolsMenu.items = {&goToItem, &toolsSeparator, &safetyLockItem, &undoItem};
  addMenu(fileMenu);
  addMenu(toolsMenu);

  setFocusOrder({&spriteNumber, &textPointer3, &textPointer2, &textPointer1, &moveNumber, &saveButton, &recordSelector,
                 &offsetBox, &itemNumber, &typeSelector, &itemData2, &itemData1, &eventFlag1, &eventFlag2,
                 &directionSelector, &randomOffsetButton, &itemData3});
}

// Asking also marks the change as told, so call it only when the user is really about to hear of
// it. An equal change asked about again gives false.
bool MainWindow::firstTellingOf(const FieldChange& change) {
  if (std::find(m_changesTold.begin(), m_changesTold.end(), change) != m_changesTold.end()) return false;
  m_changesTold.push_back(change);
  return true;
}

void MainWindow::setShownRecord(std::optional<Record> record) {
  // The record is stored first because the draft is built from the stored copy. The old draft and
  // the list of told changes belong to the previous record and go with it, even when the same
  // offset is shown again.
  m_shown = std::move(record);
  m_draft.reset();
  m_changesTold.clear();
  if (m_shown) m_draft.emplace(*m_shown);
}

void MainWindow::readEditsIntoTheDraft() {
  for (int k = 1; k <= kRecordSize; ++k) {
    // The sprite number box shows bytes +2 and +3 but gets one handler, made at k = 2. At k = 3
    // the handler is already set, and the selector lookup finds null, so nothing is replaced.
    if (TextBox* box = boxShowing(k); box != nullptr && !box->userEdited) {
      // The handler holds this window's address, so the window must stay where it is while its
      // controls can call it.
      box->userEdited = [this, box, k] {
        if (m_draft) m_draft->setText(k, box->text());
      };
    } else if (ListCombo* selector = selectorShowing(k)) {
      selector->userPicked = [this, selector, k] {
        // With no record shown there is no draft, and the pick is dropped.
        if (m_draft) m_draft->setPosition(k, selector->position());
      };
    }
  }
}

// Static because the selectors' member initialisers call it before the constructor's body runs; it
// can use no member of the window.
std::vector<std::string> MainWindow::entryTexts(Form form) {
  std::vector<std::string> texts;
  for (const std::string_view entry : entriesOf(form)) texts.emplace_back(entry);
  return texts;
}

const Label& MainWindow::labelOf(Field field) const {
  switch (field) {
    case Field::Sprite:
      return spriteNumberCaption;
    case Field::TextPointer:
      return textPointerCaption;
    case Field::Move:
      return moveNumberCaption;
    case Field::Direction:
      return directionCaption;
    case Field::Type:
      return typeCaption;
    case Field::ItemNumber:
      return itemNumberCaption;
    case Field::ItemData:
      return itemDataCaption;
    case Field::EventFlag:
      return eventFlagCaption;
    case Field::Unused:
      break;
  }
  // Callers must leave out unused bytes first, as the screen reader loop does.
  throw std::logic_error("labelOf: an unused byte has no caption");
}

void MainWindow::nameForScreenReaders() {
  for (int k = 1; k <= kRecordSize; ++k) {
    const Field field = recordByte(k).field;
    if (field == Field::Unused) continue;
    Control* control = boxShowing(k);
    if (control == nullptr) control = selectorShowing(k);
    // Every byte in use needs a box or a selector in the table, as the pointer is used here
    // unchecked. A new field therefore needs its table line too.
    control->setAccessibleName(nameOfByte(k));
    // A caption over several boxes would give them all the same label, so those boxes rely on
    // their own names.
    if (!hasSeveralBoxes(field)) control->setLabelledBy(labelOf(field));
  }
  recordSelector.setAccessibleName(spriteNameCaption.caption());
  recordSelector.setLabelledBy(spriteNameCaption);
  offsetBox.setAccessibleName(offsetCaption.caption());
  offsetBox.setLabelledBy(offsetCaption);
}

std::vector<TextBox*> MainWindow::guardedBoxes(WriteRule rule) const {
  std::vector<TextBox*> boxes;
  for (int k = 1; k <= kRecordSize; ++k) {
    // The write rule comes from the record layout, so changing a byte's rule there moves its box
    // between the groups without a change here. Bytes shown by a selector or by nothing are left
    // out.
    if (recordByte(k).rule == rule && boxShowing(k) != nullptr) boxes.push_back(boxShowing(k));
  }
  return boxes;
}

// Joins both guarded groups: first the boxes open to an Item or with the lock off, then those open
// only with the lock off.
std::vector<TextBox*> MainWindow::guardedBoxes() const {
  std::vector<TextBox*> boxes = guardedBoxes(WriteRule::ItemOrUnlocked);
  for (TextBox* box : guardedBoxes(WriteRule::Unlocked)) boxes.push_back(box);
  return boxes;
}

// Menu items stand beside fields here because they too are enabled as controls. The guarded boxes
// are left out, as their state depends on the lock and the type.
std::vector<Control*> MainWindow::editingControls() {
  return {&spriteNumber,   &textPointer3, &textPointer2,      &textPointer1, &moveNumber,     &saveButton,
          &recordSelector, &typeSelector, &directionSelector, &goToItem,     &safetyLockItem, &randomOffsetButton};
}

}  // namespace quillmoor
