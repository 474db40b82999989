// What a screen reader reads of the binding's text boxes and drop-down lists, beyond what Qt 6.4
// gives them on Linux (checked with Orca on this machine):
//  - Qt's text box reports text-attribute runs that end one character early, and a reader that
//    reads a box run by run drops its last character ("266" is heard as "26");
//  - Qt's drop-down list offers no interface through which a reader finds its current entry
//    (AT-SPI's selection interface is not bridged in Qt 6.4), and it names the list by its
//    current entry instead of its caption;
//  - moving through a closed drop-down list's entries with the arrow keys tells a reader
//    nothing it presents.
// Installed once per application, these interfaces take the place of Qt's for QLineEdit and
// QComboBox: a text box reports one run over its whole text; a drop-down list is named by the
// model's name or its caption (its buddy label), gives its current entry as its value and as
// its text, and, while it has the focus with its list closed, each new current entry is
// reported as the focused entry of its list, as an open list reports it.
#pragma once

class QAbstractItemView;

namespace quillmoor {

// Installs the interfaces; Qt keeps a factory once however often it is installed.
void installAccessibleWidgets();

// Makes a list view tell a screen reader its current row each time the view takes the focus,
// after Qt has told of the view itself (Qt tells of a row only when the current row changes,
// and a reader does not look for the current row of a focused list by itself).
void readCurrentRowOnFocus(QAbstractItemView& view);

}  // namespace quillmoor
