// The safety lock: the check mark of the Safety Lock? menu item. A guarded box can be edited
// exactly when a save would write its byte (the write rules of the record layout), so the lock
// keeps the item number, event flag and item data from being edited unless the record is an
// item or the lock is off.
#pragma once

namespace quillmoor {

class MainWindow;
class MessageBoxes;

bool lockOn(const MainWindow& window);

// The lock step of the record display: every guarded box enabled when a save would write its
// byte, with the lock as it is and the type selector where it stands.
void applyLockRule(MainWindow& window);

// The Click of the Safety Lock? item: switches the lock, then applies the lock rule, and
// announces the lock's new state ("Safety lock on."). When the rule disabled the box that had
// the focus, the focus goes on to the next control of the focus order that takes it, and the
// announcement says where ("Safety lock on. The focus moved to Type.").
void toggleLock(MainWindow& window, MessageBoxes& messages);

// The Click of the type selector: applies the lock rule to the item number and event flag
// boxes only; the item data boxes keep their states.
void typeChanged(MainWindow& window);

}  // namespace quillmoor
