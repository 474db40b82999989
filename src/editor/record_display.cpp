#include "app/module1.h"
#include "editor/form1.h"
#include "editor/message_boxes.h"
#include "editor/record_editor.h"
#include "image/texts.h"

namespace quillmoor {

namespace {

// Type code 1..3 stands at list position 0..2; any other code selects no entry.
int typePosition(int typeCode) { return typeCode >= 1 && typeCode <= 3 ? typeCode - 1 : -1; }

// Direction codes 0, 4, 2, 6 stand at list positions 0..3; any other code has none.
int directionPosition(int directionCode) {
  switch (directionCode) {
    case 0:
      return 0;
    case 4:
      return 1;
    case 2:
      return 2;
    case 6:
      return 3;
    default:
      return -1;
  }
}

}  // namespace

void showNoRecord(Form1& form1) {
  for (TextBox* box : {&form1.Text1, &form1.Text2, &form1.Text3, &form1.Text4, &form1.Text5, &form1.Text6,
                       &form1.Text11, &form1.Text12, &form1.Text13, &form1.Text14, &form1.Text16, &form1.Text18}) {
    box->setText("");
  }
  form1.Combo2.setPosition(-1);
  applyLockRule(form1);
  form1.Combo3.setPosition(-1);
}

void showRecord(Form1& form1, const Module1& module1, MessageBoxes& messages) {
  const int record = form1.Combo1.position();
  if (record < 0 || record >= static_cast<int>(module1.Offsets.size()) || !module1.imageLoaded()) return;
  const std::string& offsetText = module1.Offsets[static_cast<std::size_t>(record)];
  const std::int32_t offset = hexReading(offsetText);

  // Every byte is read before any field changes, so a failed read never leaves one record's
  // values beside another's.
  RecordBytes bytes{};
  try {
    bytes = module1.ReadRecord(offset);
  } catch (const ImageReadError& error) {
    showNoRecord(form1);
    messages.tell(error.what());
    return;
  }
  const auto byte = [&bytes](int k) { return static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(k - 1)]); };

  form1.Text1.setText(decimalText(
      spriteNumber(static_cast<int>(byte(recordbyte::kSpriteLow)), static_cast<int>(byte(recordbyte::kSpriteHigh)))));
  form1.Text2.setText(hexText2(byte(recordbyte::kTextPointer3)));
  form1.Text3.setText(hexText2(byte(recordbyte::kTextPointer2)));
  form1.Text4.setText(hexText2(byte(recordbyte::kTextPointer1)));
  form1.Text5.setText(decimalText(byte(recordbyte::kMove)));
  form1.Text6.setText(offsetText);
  form1.Combo2.setPosition(typePosition(static_cast<int>(byte(recordbyte::kType))));
  applyLockRule(form1);
  form1.Text11.setText(decimalText(byte(recordbyte::kItemNumber)));
  form1.Text12.setText(hexText(byte(recordbyte::kItemData3)));
  form1.Text13.setText(hexText(byte(recordbyte::kItemData2)));
  form1.Text14.setText(hexText(byte(recordbyte::kItemData1)));
  const int direction = directionPosition(static_cast<int>(byte(recordbyte::kDirection)));
  form1.Combo3.setPosition(direction);
  if (direction < 0) messages.tell("Direction is screwed!");
  form1.Text16.setText(hexText(byte(recordbyte::kEventFlag1)));
  form1.Text18.setText(hexText(byte(recordbyte::kEventFlag2)));
}

}  // namespace quillmoor
