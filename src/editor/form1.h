// The main window: the record selector, the fields of one record, the two buttons, the hidden
// staging boxes that carry a save's bytes, and the File and Tools menus.
#pragma once

#include "editor/window_model.h"

namespace quillmoor {

class Form1 : public Window {
 public:
  Form1();

  // Frames and captions; no code touches them.
  Rectangle Shape1{"Shape1", {120, 120, 6375, 1575}};   // frames every field
  Rectangle Shape2{"Shape2", {3240, 360, 1575, 495}};   // text pointer boxes
  Rectangle Shape3{"Shape3", {4080, 1080, 1095, 495}};  // event flag boxes
  Rectangle Shape4{"Shape4", {2280, 1080, 1575, 495}};  // item data boxes
  Label Label5{"Label5", {360, 240, 975, 255}, "Sprite Name"};
  Label Label1{"Label1", {2640, 240, 615, 255}, "Sprite #"};
  Label Label2{"Label2", {3600, 240, 855, 255}, "Text Pointer"};
  Label Label3{"Label3", {4920, 240, 975, 255}, "Move #"};
  Label Label10{"Label10", {5640, 240, 375, 255}, "Dir?"};
  Label Label7{"Label7", {240, 960, 495, 255}, "Type"};
  Label Label6{"Label6", {1440, 960, 495, 255}, "Item #"};
  Label Label8{"Label8", {2400, 960, 1215, 255}, "Other Item Data?"};
  Label Label9{"Label9", {4200, 960, 855, 255}, "Event Flag"};
  Label Label4{"Label4", {5520, 960, 495, 255}, "Offset"};

  ListCombo Combo1{"Combo1", {240, 480, 2295, 315}};     // record selector: entry p is record p
  TextBox Text1{"Text1", {2640, 480, 495, 285}, "", 3};  // sprite number, bytes +2 and +3
  TextBox Text2{"Text2", {3360, 480, 375, 285}, "", 2};  // text pointer byte +12
  TextBox Text3{"Text3", {3840, 480, 375, 285}, "", 2};  // text pointer byte +11
  TextBox Text4{"Text4", {4320, 480, 375, 285}, "", 2};  // text pointer byte +10
  TextBox Text5{"Text5", {4920, 480, 495, 285}, "", 3};  // move number, byte +5
  ListCombo Combo3{"Combo3", {5520, 480, 855, 315}, {"Up", "Down", "Right", "Left"}};  // direction, +4
  ListCombo Combo2{"Combo2", {240, 1200, 975, 315}, {"Person", "Item", "Object"}};     // type, byte +1
  TextBox Text11{"Text11", {1320, 1200, 735, 285}, "", 3};                             // item number, byte +14; guarded
  TextBox Text12{"Text12", {2400, 1200, 375, 285}, "", 2};                             // item data byte +17; guarded
  TextBox Text13{"Text13", {2880, 1200, 375, 285}, "", 2};                             // item data byte +16; guarded
  TextBox Text14{"Text14", {3360, 1200, 375, 285}, "", 2};                             // item data byte +15; guarded
  TextBox Text16{"Text16", {4200, 1200, 375, 285}, "", 2};                             // event flag byte +7; guarded
  TextBox Text18{"Text18", {4680, 1200, 375, 285}, "", 2};                             // event flag byte +8; guarded
  TextBox Text6{"Text6", {5400, 1200, 855, 285}};                                      // Offset box; never enabled
  CommandButton Command2{"Command2", {120, 1800, 3135, 375}, "Save it!"};
  CommandButton Command1{"Command1", {3360, 1800, 3135, 375}, "Random Offset", "Picks a random offset."};

  // Staging boxes, below the client area where the user never sees them.
  TextBox Text7{"Text7", {1320, 2760, 735, 285}, "Text7"};       // sprite number as four hex digits
  TextBox Text8{"Text8", {2160, 2760, 735, 285}, "Text8"};       // byte +3
  TextBox Text9{"Text9", {3000, 2760, 855, 285}, "Text9"};       // byte +2
  TextBox Text10{"Text10", {3960, 2760, 855, 285}, "Text10"};    // byte +5
  TextBox Text19{"Text19", {2160, 3120, 735, 285}, "Text19"};    // byte +14
  TextBox Text17{"Text17", {3000, 3120, 855, 285}, "Text17"};    // byte +1
  TextBox Text15{"Text15", {3960, 3120, 855, 285}, "Text15"};    // byte +4
  EditCombo Combo4{"Combo4", {840, 3120, 1215, 315}, "Combo4"};  // no role

  MenuItem file{"file", "File"};
  MenuItem file_load{"file_load", "Load"};    // shows the Open ROM dialog
  MenuItem file_load2{"file_load2", "Load"};  // never visible
  MenuItem file_bar1{"file_bar1", "-"};
  MenuItem file_quit{"file_quit", "Quit", "Ctrl+Q"};  // the quit question
  MenuItem tools{"tools", "Tools"};
  MenuItem tools_goto{"tools_goto", "GoTo", "Ctrl+G"};  // shows the GoTo dialog
  MenuItem tools_bar1{"tools_bar1", "-"};
  MenuItem tools_saftey{"tools_saftey", "Safety Lock?", "Ctrl+L"};  // the safety lock's check mark

  // The six boxes the safety lock governs.
  TextBox* guardedBoxes[6] = {&Text11, &Text12, &Text13, &Text14, &Text16, &Text18};
};

}  // namespace quillmoor
