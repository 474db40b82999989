#include "editor/safety_lock.h"

#include <string>

#include "editor/main_window.h"
#include "image/record_layout.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

namespace {

void applyTo(MainWindow& window, WriteRule rule) {
  const bool enabled = isWritten(rule, lockOn(window), window.typeSelector.position());
  for (TextBox* box : window.guardedBoxes(rule)) box->setEnabled(enabled);
}

}  // namespace

bool lockOn(const MainWindow& window) { return window.safetyLockItem.checked(); }

void applyLockRule(MainWindow& window) {
  applyTo(window, WriteRule::ItemOrUnlocked);
  applyTo(window, WriteRule::Unlocked);
}

void toggleLock(MainWindow& window, MessageBoxes& messages) {
  Control* hadFocus = window.focused();
  window.safetyLockItem.setChecked(!lockOn(window));
  applyLockRule(window);
  std::string told = lockOn(window) ? "Safety lock on." : "Safety lock off.";
  // A disabled box takes no input: the focus goes where Tab would have taken it. (The binding's
  // toolkit may have moved it there already, as the box was disabled.)
  if (hadFocus != nullptr && !hadFocus->enabled()) {
    if (Control* next = window.nextToTakeFocus(hadFocus)) {
      window.setFocus(*next);
      told += " The focus moved to " + next->accessibleName() + ".";
    }
  }
  messages.announce(told);
}

// Boxes under WriteRule::Unlocked depend on the lock alone, so a new type cannot change them.
void typeChanged(MainWindow& window) { applyTo(window, WriteRule::ItemOrUnlocked); }

}  // namespace quillmoor
