// The names the user reads for a record's fields, in one table beside the record layout: the
// captions over the main window's boxes and selectors, the name of each box and selector as a
// screen reader reads it ("Move #", "Text Pointer, byte +12"), the selectors' entries, and the
// text a field's value is shown as. The main window, the table's columns and every sentence that
// names a field read them here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "image/record.h"
#include "image/record_layout.h"

namespace quillmoor {

// The captions of the record selector and of the Offset box.
inline constexpr std::string_view kSpriteNameCaption = "Sprite Name";
inline constexpr std::string_view kOffsetCaption = "Offset";

// The caption over a field's box, boxes or selector ("Sprite #", "Text Pointer", "Type"); an
// unused byte's field has none (std::logic_error).
std::string_view captionOf(Field field);

// The entries of a coded form's selector, by position ("Person", "Item", "Object"; "Up", "Down",
// "Right", "Left"); empty for any other form.
std::span<const std::string_view> entriesOf(Form form);

// Whether a field is shown in more boxes than one (the text pointer, the item data, the event
// flag), so that each box is named by its byte.
bool hasSeveralBoxes(Field field);

// The name of the box or selector that shows byte +k: the field's caption where it has one box
// or a selector ("Sprite #" for +2 and +3, "Type"), otherwise the caption and the byte ("Text
// Pointer, byte +12"); a byte that no control shows is "Byte +6".
std::string nameOfByte(int k);

// The text that byte +k's box or selector shows for the value: a box's text, a selector's entry,
// or "code 9" for a code that no entry has; two hex digits for a byte that no control shows.
std::string valueText(int k, int value);

// "record at offset F8B96": how every sentence names a record.
std::string recordAt(std::int32_t offset);

}  // namespace quillmoor
