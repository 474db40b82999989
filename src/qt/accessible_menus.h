// What a screen reader reads of the program's menus. Qt 6.4 reads an item with a check mark as
// any other menu item and bridges no state that says it can be checked, so a reader says
// "checked" of a checked item and nothing of an unchecked one. These interfaces take the
// place of Qt's for menus and their items: an item that can be checked is read as a check box,
// which a reader reads as checked or not checked; the others as Qt reads them. A reader keeps
// what it reads of an item: each change of an item's check mark or enabled state is told
// (tellItemChanged).
#pragma once

class QAction;

namespace quillmoor {

// Installs the interfaces; Qt keeps a factory once however often it is installed.
void installAccessibleMenus();

enum class ItemChange { CheckMark, Enabled };

// Tells a screen reader that the menu item's check mark or enabled state has changed.
void tellItemChanged(QAction& action, ItemChange change);

}  // namespace quillmoor
