// Widgets for the Open ROM dialog's drive, directory and file lists.
#pragma once

#include "qt/control_widgets.h"

namespace quillmoor {

class OpenRomDialog;

// Makes a drop-down list for the drive list and list views for the directory and file lists.
WidgetFactory openRomListWidgets(OpenRomDialog& dialog);

}  // namespace quillmoor
