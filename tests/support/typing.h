// Typing and pasting into a text box as an edit field does it: the typed text takes the place of
// the selection and the caret stands after it; the edit field then reports the whole new text
// and the caret, which reach the box through its one entry point, TextBox::userEdit.
#pragma once

#include <string_view>

#include "window_model/text_box.h"

namespace quillmoor::testing {

// The user types (or pastes) `typed` at the caret, over the selection. Returns what
// TextBox::userEdit returns: false when the box refused the edit.
bool typeInto(TextBox& box, std::string_view typed);

}  // namespace quillmoor::testing
