// The keypad's Enter is a screen reader's key: Orca's Where Am I reads the focused control
// again. A reader that answers a key later than Qt waits for it lets Qt hand the key on to the
// program, so the key acts on nothing here: it presses no button and answers no message box.
// Return (and Space on a button) do what they always did.
#pragma once

class QKeyEvent;
class QWidget;

namespace quillmoor {

// Whether the key is the keypad's Enter (Qt::Key_Enter; the main keyboard's is Key_Return),
// with or without modifiers.
bool isKeypadEnter(const QKeyEvent& event);

// The widget never sees the keypad's Enter: its presses and releases are dropped before the
// widget handles them. The filter lives as long as the widget.
void ignoreKeypadEnter(QWidget& widget);

}  // namespace quillmoor
