/*
 * Lays out the fixed-size GoTo window, where focus starts from the text box.
 */
#include "navigation/form2.h"

namespace quillmoor {

Form2::Form2() : Window("Form2", "GoTo", 1725, 1095) {
  border = Border::Fixed;
  minMaxButtons = false;
  inTaskBar = false;
  add(Label1);
  add(Label2);
  add(Text1);
  add(Command1);
  setFocusOrder({&Text1, &Command1});
}

}  // namespace quillmoor
