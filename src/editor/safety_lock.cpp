/*
 * Turns the lock's check mark and the type selector's position into enabled states for the guarded
 * boxes, one write rule at a time.
 */
#include "editor/safety_lock.h"

#include "editor/main_window.h"
#include "image/record_layout.h"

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

void toggleLock(MainWindow& window) {
  // The mark changes first, because applyLockRule reads it back through lockOn.
  window.safetyLockItem.setChecked(!lockOn(window));
  applyLockRule(window);
}

// Boxes under WriteRule::Unlocked depend on the lock alone, so a new type cannot change them.
void typeChanged(MainWindow& window) { applyTo(window, WriteRule::ItemOrUnlocked); }

}  // namespace quillmoor
