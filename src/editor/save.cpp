#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "app/module1.h"
#include "editor/form1.h"
#include "editor/message_boxes.h"
#include "editor/record_editor.h"
#include "image/texts.h"

namespace quillmoor {

namespace {

bool writesByte(const std::vector<int>& bytes, int k) {
  return std::find(bytes.begin(), bytes.end(), k) != bytes.end();
}

std::optional<int> numberIn(const TextBox& box, int lowest, int highest) {
  const std::optional<std::int32_t> value = wholeNumber(box.text());
  if (!value || *value < lowest || *value > highest) return std::nullopt;
  return *value;
}

// The first field, in the order of the window, that the save would write but cannot: its
// message, or nothing when every field to be written holds a valid value.
std::optional<std::string> invalidField(const Form1& form1, const std::vector<int>& bytes) {
  if (!numberIn(form1.Text1, kLowestSprite, kHighestSprite)) {
    return "Sprite # takes a whole number from " + std::to_string(kLowestSprite) + " to " +
           std::to_string(kHighestSprite) + ".";
  }
  for (const TextBox* box : {&form1.Text2, &form1.Text3, &form1.Text4}) {
    if (!hexByte(box->text())) return std::string("Text Pointer takes one or two hex digits (0 to FF) in each box.");
  }
  if (!numberIn(form1.Text5, 0, 255)) return std::string("Move # takes a whole number from 0 to 255.");
  if (writesByte(bytes, recordbyte::kItemNumber) && !numberIn(form1.Text11, 0, 255)) {
    return std::string("Item # takes a whole number from 0 to 255.");
  }
  if (writesByte(bytes, recordbyte::kItemData1)) {
    for (const TextBox* box : {&form1.Text12, &form1.Text13, &form1.Text14}) {
      if (!hexByte(box->text())) {
        return std::string("Other Item Data? takes one or two hex digits (0 to FF) in each box.");
      }
    }
  }
  if (writesByte(bytes, recordbyte::kEventFlag1)) {
    for (const TextBox* box : {&form1.Text16, &form1.Text18}) {
      if (!hexByte(box->text())) return std::string("Event Flag takes one or two hex digits (0 to FF) in each box.");
    }
  }
  return std::nullopt;
}

// The hex text of a selector's code, or of the record's own byte when no entry is selected.
std::string stagedCode(int position, std::span<const char* const> codes, const RecordBytes& record, int k) {
  if (position >= 0 && static_cast<std::size_t>(position) < codes.size())
    return codes[static_cast<std::size_t>(position)];
  return hexText2(record[static_cast<std::size_t>(k - 1)]);
}

// Staging: every field edited as a decimal number or a list position becomes the hex text of a
// staging box; the sprite number goes through Text7, split into its high and low byte.
void stage(Form1& form1, const RecordBytes& record) {
  const int sprite = *wholeNumber(form1.Text1.text());
  std::string spriteHex = hexText(static_cast<std::uint16_t>(sprite));  // -1 gives FFFF
  while (spriteHex.size() < 4) spriteHex.insert(spriteHex.begin(), '0');
  form1.Text7.setText(spriteHex);
  std::string high;
  std::string low;
  for (std::size_t start = 0; start < 5; ++start) {
    form1.Text7.setSelStart(start);
    form1.Text7.setSelLength(1);
    (start < 2 ? high : low) += form1.Text7.selText();
  }
  form1.Text8.setText(high);
  form1.Text9.setText(low);

  form1.Text10.setText(hexText(static_cast<std::uint32_t>(*wholeNumber(form1.Text5.text()))));
  static constexpr const char* kDirectionCodes[4] = {"00", "04", "02", "06"};
  form1.Text15.setText(stagedCode(form1.Combo3.position(), kDirectionCodes, record, recordbyte::kDirection));
  static constexpr const char* kTypeCodes[3] = {"01", "02", "03"};
  form1.Text17.setText(stagedCode(form1.Combo2.position(), kTypeCodes, record, recordbyte::kType));
  if (const std::optional<int> item = numberIn(form1.Text11, 0, 255)) {
    form1.Text19.setText(hexText(static_cast<std::uint32_t>(*item)));
  }
}

const TextBox& sourceOf(const Form1& form1, int k) {
  switch (k) {
    case recordbyte::kType:
      return form1.Text17;
    case recordbyte::kSpriteLow:
      return form1.Text9;
    case recordbyte::kSpriteHigh:
      return form1.Text8;
    case recordbyte::kDirection:
      return form1.Text15;
    case recordbyte::kMove:
      return form1.Text10;
    case recordbyte::kEventFlag1:
      return form1.Text16;
    case recordbyte::kEventFlag2:
      return form1.Text18;
    case recordbyte::kTextPointer1:
      return form1.Text4;
    case recordbyte::kTextPointer2:
      return form1.Text3;
    case recordbyte::kTextPointer3:
      return form1.Text2;
    case recordbyte::kItemNumber:
      return form1.Text19;
    case recordbyte::kItemData1:
      return form1.Text14;
    case recordbyte::kItemData2:
      return form1.Text13;
    default:
      return form1.Text12;
  }
}

// "The 1 byte written before it was", "The 3 bytes written before it were".
std::string writtenBefore(std::size_t count) {
  return count == 1 ? "The 1 byte written before it was"
                    : "The " + std::to_string(count) + " bytes written before it were";
}

}  // namespace

std::vector<int> bytesToWrite(bool lockOn, int typePosition) {
  using namespace recordbyte;
  std::vector<int> bytes = {kSpriteLow,    kSpriteHigh, kTextPointer3, kTextPointer2,
                            kTextPointer1, kMove,       kDirection,    kType};
  const GuardedStates states = lockRule(lockOn, typePosition);
  if (states.itemAndFlag) bytes.insert(bytes.end(), {kItemNumber, kEventFlag1, kEventFlag2});
  if (states.itemData) bytes.insert(bytes.end(), {kItemData3, kItemData2, kItemData1});
  return bytes;
}

void saveRecord(Form1& form1, Module1& module1, MessageBoxes& messages) {
  // The record saved is the one whose offset the Offset box shows; with none shown, nothing.
  const std::optional<int> record = recordOfOffsetText(form1.Text6.text());
  if (!record || !module1.imageLoaded() || module1.Offsets[static_cast<std::size_t>(*record)] != form1.Text6.text()) {
    return;
  }
  const std::string offsetText = form1.Text6.text();
  const std::int32_t offset = recordOffset(*record);
  const std::vector<int> bytes = bytesToWrite(form1.tools_saftey.checked(), form1.Combo2.position());

  if (const std::optional<std::string> problem = invalidField(form1, bytes)) {
    messages.tell(*problem + " Nothing was saved.");
    return;
  }
  // One open for the whole save, checked to be the loaded image before anything is written.
  const std::variant<int, std::string> opened = module1.openForSave();
  if (const auto* problem = std::get_if<std::string>(&opened)) {
    messages.tell(*problem);
    return;
  }
  const int file = std::get<int>(opened);
  RecordBytes before{};  // what the bytes about to be replaced hold, to put back on a failure
  try {
    before = module1.ReadRecord(offset);
  } catch (const ImageReadError& error) {
    module1.files.close(file);
    messages.tell(std::string(error.what()) + " Nothing was saved.");
    return;
  }
  stage(form1, before);

  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int k = bytes[i];
    const std::error_code error = module1.PutHexByte(file, bytePosition(offset, k), sourceOf(form1, k));
    if (!error) continue;
    std::string told = "Byte +" + std::to_string(k) + " of the record at offset " + offsetText +
                       " could not be written to " + module1.RomPath + ": " + error.message() + ". ";
    if (i == 0) {
      told += "Nothing was saved.";
    } else {
      bool restored = true;
      for (std::size_t j = i; j-- > 0;) {
        const int written = bytes[j];
        restored = !module1.files.putByte(file, bytePosition(offset, written),
                                          before[static_cast<std::size_t>(written - 1)]) &&
                   restored;
      }
      restored = !module1.files.sync(file) && restored;
      told += writtenBefore(i) + (restored ? " put back: the record is as it was."
                                           : " not all put back: the record may hold some of the new values.");
    }
    module1.files.close(file);
    messages.tell(told);
    return;
  }
  const std::error_code flushed = module1.files.sync(file);
  module1.files.close(file);
  if (flushed) {
    messages.tell("The record at offset " + offsetText + " was written to " + module1.RomPath +
                  ", but it could not be flushed to the disk: " + flushed.message() + ". It may not be saved.");
  }
}

}  // namespace quillmoor
