// The safety lock: the check mark of the Safety Lock? menu item. A guarded box can be edited
// exactly when a save would write its byte (the write rules of the record layout), so the lock
// keeps the item number, event flag and item data from being edited unless the record is an
// item or the lock is off.
#pragma once

namespace quillmoor {

class MainWindow;

bool lockOn(const MainWindow& window);

// The lock step of the record display: every guarded box enabled when a save would write its
// byte, with the lock as it is and the type selector where it stands.
void applyLockRule(MainWindow& window);

// The Click of the Safety Lock? item: switches the lock, then applies the lock rule.
void toggleLock(MainWindow& window);

// The Click of the type selector: applies the lock rule to the item number and event flag
// boxes only; the item data boxes keep their states.
void typeChanged(MainWindow& window);

}  // namespace quillmoor
