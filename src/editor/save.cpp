#include "editor/save.h"

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "editor/main_window.h"
#include "editor/safety_lock.h"
#include "image/open_image.h"
#include "image/record_layout.h"
#include "image/texts.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

namespace {

std::optional<int> numberIn(const TextBox& box, int lowest, int highest) {
  const std::optional<std::int32_t> value = wholeNumber(box.text());
  if (!value || *value < lowest || *value > highest) return std::nullopt;
  return *value;
}

// Whether the text of a box that shows a byte of this form reads back as a value of it.
bool readsBack(Form form, const TextBox& box) {
  switch (form) {
    case Form::SpriteLow:
    case Form::SpriteHigh:
      return numberIn(box, kLowestSprite, kHighestSprite).has_value();
    case Form::Decimal:
      return numberIn(box, 0, 255).has_value();
    case Form::Hex:
    case Form::TwoDigitHex:
      return hexByte(box.text()).has_value();
    case Form::TypeCode:
    case Form::DirectionCode:
    case Form::NotShown:
      break;
  }
  return true;
}

std::string whatItTakes(Form form) {
  switch (form) {
    case Form::SpriteLow:
    case Form::SpriteHigh:
      return "a whole number from " + std::to_string(kLowestSprite) + " to " + std::to_string(kHighestSprite) + ".";
    case Form::Decimal:
      return "a whole number from 0 to 255.";
    default:
      return "one or two hex digits (0 to FF) in each box.";
  }
}

// The first field, in the order of the window, that the save would write but cannot: its
// message, or nothing when every field to be written holds a valid value.
std::optional<std::string> invalidField(const MainWindow& window, const std::vector<int>& bytes) {
  for (int field = 0; field < static_cast<int>(Field::Unused); ++field) {
    for (const int k : bytes) {
      const RecordByte& layout = recordByte(k);
      if (static_cast<int>(layout.field) != field || window.boxShowing(k) == nullptr) continue;
      if (!readsBack(layout.form, *window.boxShowing(k))) {
        return window.captionOf(layout.field).caption() + " takes " + whatItTakes(layout.form);
      }
    }
  }
  return std::nullopt;
}

// The two-digit hex text of the code at a selector's position, or of the record's own byte
// when no entry is selected.
std::string codeText(std::span<const int> codes, int position, std::uint8_t own) {
  return hexText2(
      isEntry(position, codes.size()) ? static_cast<std::uint32_t>(codes[static_cast<std::size_t>(position)]) : own);
}

// The sprite number as four hex digits in its staging box, split by one-character selections
// into its high byte (characters 0 and 1) and its low byte (2, 3 and 4, the last empty).
void stageSprite(MainWindow& window) {
  const int sprite = *wholeNumber(window.spriteNumber.text());
  std::string spriteHex = hexText(static_cast<std::uint16_t>(sprite));  // -1 gives FFFF
  spriteHex.insert(0, 4 - std::min<std::size_t>(spriteHex.size(), 4), '0');
  TextBox& staging = window.spriteHexStaging;
  staging.setText(spriteHex);
  std::string high;
  std::string low;
  for (std::size_t start = 0; start < 5; ++start) {
    staging.setSelStart(start);
    staging.setSelLength(1);
    (start < 2 ? high : low) += staging.selText();
  }
  window.boxWriting(3)->setText(high);
  window.boxWriting(2)->setText(low);
}

// Staging: every byte that is written from a staging box gets the hex text of its field, in
// the write order: sprite, move, direction, type, item number.
void stage(MainWindow& window, const RecordBytes& record) {
  for (const int k : kWriteOrder) {
    TextBox* staging = window.boxWriting(k);
    if (staging == window.boxShowing(k)) continue;  // written from its own box
    const std::uint8_t own = record[static_cast<std::size_t>(k - 1)];
    switch (recordByte(k).form) {
      case Form::SpriteLow:
        stageSprite(window);
        break;
      case Form::Decimal:
        if (const std::optional<int> number = numberIn(*window.boxShowing(k), 0, 255)) {
          staging->setText(hexText(static_cast<std::uint32_t>(*number)));
        }
        break;
      case Form::TypeCode:
        staging->setText(codeText(kTypeCodes, window.selectorShowing(k)->position(), own));
        break;
      case Form::DirectionCode:
        staging->setText(codeText(kDirectionCodes, window.selectorShowing(k)->position(), own));
        break;
      default:  // the sprite's high byte is staged with its low byte
        break;
    }
  }
}

// "The 1 byte written before it was", "The 3 bytes written before it were".
std::string writtenBefore(std::size_t count) {
  return count == 1 ? "The 1 byte written before it was"
                    : "The " + std::to_string(count) + " bytes written before it were";
}

}  // namespace

void saveRecord(MainWindow& window, OpenImage& image, MessageBoxes& messages) {
  // The record saved is the one whose offset the Offset box shows; with none shown, nothing.
  const std::optional<int> record = recordOfOffsetText(window.offsetBox.text());
  if (!record || !image.isOpen()) return;
  const std::string shownOffset = window.offsetBox.text();
  const std::int32_t offset = recordOffset(*record);
  const std::vector<int> bytes = bytesToWrite(lockOn(window), window.typeSelector.position());

  if (const std::optional<std::string> problem = invalidField(window, bytes)) {
    messages.tell(*problem + " Nothing was saved.");
    return;
  }
  // One open for the whole save, checked to be the loaded image before anything is written.
  std::variant<ImageWriter, std::string> opened = image.openForSave();
  if (const auto* problem = std::get_if<std::string>(&opened)) {
    messages.tell(*problem);
    return;
  }
  ImageWriter& writer = std::get<ImageWriter>(opened);
  RecordBytes before{};  // what the bytes about to be replaced hold, to put back on a failure
  try {
    before = image.readRecord(offset);
  } catch (const ImageReadError& error) {
    messages.tell(std::string(error.what()) + " Nothing was saved.");
    return;
  }
  stage(window, before);

  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int k = bytes[i];
    const std::error_code error = writer.putHexByte(bytePosition(offset, k), window.boxWriting(k)->text());
    if (!error) continue;
    std::string told = "Byte +" + std::to_string(k) + " of the record at offset " + shownOffset +
                       " could not be written to " + image.path() + ": " + error.message() + ". ";
    if (i == 0) {
      told += "Nothing was saved.";
    } else {
      bool restored = true;
      for (std::size_t j = i; j-- > 0;) {
        const int written = bytes[j];
        restored =
            !writer.putByte(bytePosition(offset, written), before[static_cast<std::size_t>(written - 1)]) && restored;
      }
      restored = !writer.flush() && restored;
      told += writtenBefore(i) + (restored ? " put back: the record is as it was."
                                           : " not all put back: the record may hold some of the new values.");
    }
    messages.tell(told);
    return;
  }
  if (const std::error_code flushed = writer.flush()) {
    messages.tell("The record at offset " + shownOffset + " was written to " + image.path() +
                  ", but it could not be flushed to the disk: " + flushed.message() + ". It may not be saved.");
  }
}

}  // namespace quillmoor
