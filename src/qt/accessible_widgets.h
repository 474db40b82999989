// What a screen reader reads of the binding's text boxes and drop-down lists, beyond what Qt 6.4
// gives them on Linux (checked with Orca on this machine):
//  - Qt's text box reports text-attribute runs that end one character early, and a reader that
//    reads a box run by run drops its last character ("266" is heard as "26");
//  - Qt's drop-down list offers no interface through which a reader finds its current entry
//    (AT-SPI's selection interface is not bridged in Qt 6.4), and it names the list by its
//    current entry instead of its caption;
//  - moving through a closed drop-down list's entries with the arrow keys tells a reader
//    nothing it presents, and a reader finds no place of the current entry among them ("12 of
//    1582");
//  - each box a record shown changes tells a reader of its new text and of two caret moves,
//    the unchanged ones too of the caret moves, and a text box that takes the focus by Tab
//    tells of its selected text before it tells of the focus (its value is heard twice).
// Installed once per application, these interfaces take the place of Qt's for QLineEdit and
// QComboBox: a text box reports one run over its whole text; a drop-down list is named by the
// model's name or its caption (its buddy label), gives its current entry as its value and as
// its text, and, while it has the focus with its list closed, each new current entry is
// reported as the focused entry of its list, as an open list reports it, and so is the current
// entry when the list takes the focus (readCurrentEntryOnFocus). The binding sets a text box's
// text with the caret in its place at once, tells nothing of a change to a widget without the
// focus (UnheardChange) and lets a text box select its text only after its focus is told
// (selectAfterFocusTold).
#pragma once

#include <QAccessible>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QWidget;

namespace quillmoor {

// Installs the interfaces; Qt keeps a factory once however often it is installed.
void installAccessibleWidgets();

// Makes a list view tell a screen reader its current row each time the view takes the focus,
// after Qt has told of the view itself (Qt tells of a row only when the current row changes,
// and a reader does not look for the current row of a focused list by itself).
void readCurrentRowOnFocus(QAbstractItemView& view);

// Makes a closed drop-down list tell a screen reader, each time it takes the focus, that its
// current entry has the focus, as it does when the user moves to another entry: the reader
// then reads the entry as an item of the list, with its place in it ("12 of 1582"), which
// Qt 6.4 gives it no other way to find.
void readCurrentEntryOnFocus(QComboBox& combo);

// Makes a text box that takes the focus from the keyboard (Tab, Shift+Tab, a shortcut) while a
// screen reader listens select its text after Qt has told the reader of the focus, not before.
// Qt tells of the focus only once the box has handled it, selecting its text, and a reader
// told of the selection first reads the text as newly selected and then again with the box.
void selectAfterFocusTold(QLineEdit& edit);

// While it lives, nothing that the binding's change to a widget without the focus would tell a
// screen reader reaches the reader: a new text of a text box, a new current entry of a
// drop-down list. A reader reads such a widget when it comes to it; told of every box and list
// that each record shown changes, it falls behind the keyboard. A change of the widget with
// the focus is told, and so is a change of what a widget is (enabled or not), which readers
// keep.
class UnheardChange {
 public:
  explicit UnheardChange(const QWidget& widget);
  ~UnheardChange();
  UnheardChange(const UnheardChange&) = delete;
  UnheardChange& operator=(const UnheardChange&) = delete;

 private:
  bool m_unheard;
  QAccessible::UpdateHandler m_previous = nullptr;
};

}  // namespace quillmoor
