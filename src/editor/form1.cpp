/*
 * Builds the main window's starting state: stacking, enabled controls, menus and focus order. The
 * controls are members of the form, and the window and menus are given references or pointers to
 * them.
 */
#include "editor/form1.h"

namespace quillmoor {

Form1::Form1() : Window("Form1", "Quillmoor", 6630, 2295) {
  border = Border::Fixed;
  minMaxButtons = false;
  inTaskBar = true;

  // Bottom to top: frames, then their captions, then the fields over them.
  for (Rectangle* shape : {&Shape1, &Shape2, &Shape3, &Shape4}) add(*shape);
  for (Label* label : {&Label5, &Label1, &Label2, &Label3, &Label10, &Label7, &Label6, &Label8, &Label9, &Label4}) {
    add(*label);
  }
  for (Control* control : std::initializer_list<Control*>{
           &Combo1, &Text1,  &Text2,  &Text3,  &Text4,  &Text5,  &Combo3,   &Combo2,   &Text11,
           &Text12, &Text13, &Text14, &Text16, &Text18, &Text6,  &Command2, &Command1, &Text7,
           &Text8,  &Text9,  &Text10, &Text19, &Text17, &Text15, &Combo4}) {
    add(*control);
  }

  // Every control in the focus order starts disabled, along with GoTo and the safety lock; Load
  // and Quit stay usable, as no image is open yet.
  for (Control* control : std::initializer_list<Control*>{&Combo1, &Text1, &Text2, &Text3, &Text4, &Text5, &Combo3,
                                                          &Combo2, &Text11, &Text12, &Text13, &Text14, &Text16, &Text18,
                                                          &Text6, &Command2, &Command1, &tools_goto, &tools_saftey}) {
    control->setEnabled(false);
  }
  // Checked to agree with the six guarded boxes, which start disabled above.
  tools_saftey.setChecked(true);
  file_load2.setVisible(false);

  file.items = {&file_load, &file_load2, &file_bar1, &file_quit};
  tools.items = {&tools_goto, &tools_bar1, &tools_saftey};
  addMenu(file);
  addMenu(tools);

  // The staging boxes and Combo4 are left out: they lie at heights from 2760 on, below the
  // window's 2295, where focus would seem to vanish.
  setFocusOrder({&Text1, &Text2, &Text3, &Text4, &Text5, &Command2, &Combo1, &Text6, &Text11, &Combo2, &Text13, &Text14,
                 &Text16, &Text18, &Combo3, &Command1, &Text12});
}

}  // namespace quillmoor
