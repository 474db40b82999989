// Widgets for the Open ROM dialog's drive, directory and file lists.
#pragma once

#include "qt/control_widgets.h"

namespace quillmoor {

class Form3;

// Makes a drop-down list for Drive1 and list views for Dir1 and File1 of the dialog.
WidgetFactory openRomListWidgets(Form3& form3);

}  // namespace quillmoor
