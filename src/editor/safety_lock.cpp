#include "editor/form1.h"
#include "editor/record_editor.h"

namespace quillmoor {

namespace {

void setItemAndFlag(Form1& form1, bool enabled) {
  for (TextBox* box : {&form1.Text11, &form1.Text16, &form1.Text18}) box->setEnabled(enabled);
}

void setItemData(Form1& form1, bool enabled) {
  for (TextBox* box : {&form1.Text12, &form1.Text13, &form1.Text14}) box->setEnabled(enabled);
}

bool lockOn(const Form1& form1) { return form1.tools_saftey.checked(); }

}  // namespace

GuardedStates lockRule(bool locked, int typePosition) {
  if (!locked) return {true, true};
  return {typePosition == 1, false};
}

void applyLockRule(Form1& form1) {
  const GuardedStates states = lockRule(lockOn(form1), form1.Combo2.position());
  if (states.itemAndFlag && states.itemData) {
    for (TextBox* box : form1.guardedBoxes) box->setEnabled(true);
    return;
  }
  setItemAndFlag(form1, states.itemAndFlag);
  setItemData(form1, states.itemData);
}

void lockToggle(Form1& form1) {
  form1.tools_saftey.setChecked(!lockOn(form1));
  applyLockRule(form1);
}

void typeHandling(Form1& form1) {
  if (form1.Combo2.position() == 1) {
    setItemAndFlag(form1, true);
  } else if (lockOn(form1)) {
    setItemAndFlag(form1, false);
  }
}

}  // namespace quillmoor
