// The GoTo dialog: finds a record by the hex text of its offset.
#pragma once

#include "editor/window_model.h"

namespace quillmoor {

class Form2 : public Window {
 public:
  Form2();

  Label Label1{"Label1", {240, 120, 1215, 255}, "Offset to go to?"};
  Label Label2{"Label2", {120, 480, 255, 255}, "0x"};
  TextBox Text1{"Text1", {360, 360, 975, 285}, "", 5};                     // the offset text, kept in upper case
  CommandButton Command1{"Command1", {240, 720, 1215, 255}, "GO TO IT!"};  // the search
};

}  // namespace quillmoor
