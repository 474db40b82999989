// The main window: the record selector, the fields of one record, the two buttons and the File
// and Tools menus, and the record it shows, as the value read from the image. Each control is
// declared with the design's name, which the binding makes the widget's object name.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "image/field_names.h"
#include "image/record.h"
#include "image/record_draft.h"
#include "image/record_layout.h"
#include "window_model/command_button.h"
#include "window_model/label.h"
#include "window_model/list_combo.h"
#include "window_model/menu_item.h"
#include "window_model/rectangle.h"
#include "window_model/text_box.h"
#include "window_model/window.h"

namespace quillmoor {

class MainWindow : public Window {
 public:
  MainWindow();

  // Frames and captions; no code touches them.
  Rectangle fieldsFrame{"Shape1", {120, 120, 6375, 1575}};
  Rectangle textPointerFrame{"Shape2", {3240, 360, 1575, 495}};
  Rectangle eventFlagFrame{"Shape3", {4080, 1080, 1095, 495}};
  Rectangle itemDataFrame{"Shape4", {2280, 1080, 1575, 495}};
  Label spriteNameCaption{"Label5", {360, 240, 975, 255}, std::string(kSpriteNameCaption)};
  Label spriteNumberCaption{"Label1", {2640, 240, 615, 255}, std::string(captionOf(Field::Sprite))};
  Label textPointerCaption{"Label2", {3600, 240, 855, 255}, std::string(captionOf(Field::TextPointer))};
  Label moveNumberCaption{"Label3", {4920, 240, 975, 255}, std::string(captionOf(Field::Move))};
  Label directionCaption{"Label10", {5640, 240, 375, 255}, std::string(captionOf(Field::Direction))};
  Label typeCaption{"Label7", {240, 960, 495, 255}, std::string(captionOf(Field::Type))};
  Label itemNumberCaption{"Label6", {1440, 960, 495, 255}, std::string(captionOf(Field::ItemNumber))};
  Label itemDataCaption{"Label8", {2400, 960, 1215, 255}, std::string(captionOf(Field::ItemData))};
  Label eventFlagCaption{"Label9", {4200, 960, 855, 255}, std::string(captionOf(Field::EventFlag))};
  Label offsetCaption{"Label4", {5520, 960, 495, 255}, std::string(kOffsetCaption)};

  ListCombo recordSelector{"Combo1", {240, 480, 2295, 315}};                                      // entry p is record p
  TextBox spriteNumber{"Text1", {2640, 480, 495, 285}, "", 3};                                    // bytes +2 and +3
  TextBox textPointer3{"Text2", {3360, 480, 375, 285}, "", 2};                                    // byte +12
  TextBox textPointer2{"Text3", {3840, 480, 375, 285}, "", 2};                                    // byte +11
  TextBox textPointer1{"Text4", {4320, 480, 375, 285}, "", 2};                                    // byte +10
  TextBox moveNumber{"Text5", {4920, 480, 495, 285}, "", 3};                                      // byte +5
  ListCombo directionSelector{"Combo3", {5520, 480, 855, 315}, entryTexts(Form::DirectionCode)};  // byte +4
  ListCombo typeSelector{"Combo2", {240, 1200, 975, 315}, entryTexts(Form::TypeCode)};          // byte +1
  TextBox itemNumber{"Text11", {1320, 1200, 735, 285}, "", 3};                                    // byte +14
  TextBox itemData3{"Text12", {2400, 1200, 375, 285}, "", 2};                                     // byte +17
  TextBox itemData2{"Text13", {2880, 1200, 375, 285}, "", 2};                                     // byte +16
  TextBox itemData1{"Text14", {3360, 1200, 375, 285}, "", 2};                                     // byte +15
  TextBox eventFlag1{"Text16", {4200, 1200, 375, 285}, "", 2};                                    // byte +7
  TextBox eventFlag2{"Text18", {4680, 1200, 375, 285}, "", 2};                                    // byte +8
  TextBox offsetBox{"Text6", {5400, 1200, 855, 285}};  // the shown record's offset; never enabled
  CommandButton saveButton{"Command2", {120, 1800, 3135, 375}, "Save it!"};
  CommandButton randomOffsetButton{"Command1", {3360, 1800, 3135, 375}, "Random Offset", "Picks a random offset."};

  MenuItem fileMenu{"file", "File"};
  MenuItem loadItem{"file_load", "Load"};         // shows the Open ROM dialog
  MenuItem hiddenLoadItem{"file_load2", "Load"};  // never visible
  MenuItem fileSeparator{"file_bar1", "-"};
  MenuItem quitItem{"file_quit", "Quit", "Ctrl+Q"};  // the quit question
  MenuItem toolsMenu{"tools", "Tools"};
  MenuItem goToItem{"tools_goto", "GoTo", "Ctrl+G"};  // shows the GoTo dialog
  MenuItem toolsSeparator{"tools_bar1", "-"};
  MenuItem safetyLockItem{"tools_saftey", "Safety Lock?", "Ctrl+L"};  // its check mark is the safety lock
  MenuItem undoItem{"tools_undo", "Undo Last Save", "Ctrl+T"};        // takes back the last journaled save

  // The box that shows byte +k in its own text (both sprite bytes: spriteNumber), or nullptr:
  // bytes +1 and +4 are shown by a selector, the unused bytes by nothing.
  TextBox* boxShowing(int k) const { return m_bytes[static_cast<std::size_t>(k)].shownIn; }
  // The selector that shows byte +k (the type and direction selectors), or nullptr.
  ListCombo* selectorShowing(int k) const { return m_bytes[static_cast<std::size_t>(k)].selector; }

  // The record the fields show: its offset and its values as the user last saw them in the
  // image (read by the record display, taken from the file where the user has not edited a
  // field, or as this editor's last save wrote them); nothing when no record is shown.
  const std::optional<Record>& shownRecord() const { return m_shown; }
  // The fields are about to show this record (or none): the draft starts as the record.
  void setShownRecord(std::optional<Record> record);
  // The record shown and the draft of the edit after they met the file's record
  // (RecordDraft::mergedWith): the fields show what `draft` holds.
  void setMerged(Record shown, RecordDraft draft) {
    m_shown = std::move(shown);
    m_draft = std::move(draft);
  }
  // Whether the user is yet to hear of this change another program made to an edited field of
  // the record shown: true the first time it is asked for a change (told in a box or asked
  // about in a save's question), false after, until another record is shown.
  bool firstTellingOf(const FieldChange& change);

  // What the user's edits make of the shown record: each box's text and each selector's pick,
  // read as the user edits them; nothing while no record is shown.
  const std::optional<RecordDraft>& draft() const { return m_draft; }

  // The label that titles a field's boxes or selector.
  const Label& labelOf(Field field) const;

  // The boxes whose bytes a save writes only for an Item or with the safety lock off, or only
  // with the lock off: the boxes the safety lock governs.
  std::vector<TextBox*> guardedBoxes(WriteRule rule) const;
  std::vector<TextBox*> guardedBoxes() const;

  // What a load enables, in this order; they are disabled at the start with the guarded
  // boxes and the Offset box, and nothing disables them again.
  std::vector<Control*> editingControls();

 private:
  struct ByteControls {
    TextBox* shownIn = nullptr;
    ListCombo* selector = nullptr;
  };
  // What a screen reader reads for each field (nameOfByte): a caption that titles one box or
  // selector labels it; where a caption titles several boxes, each box is named by the caption
  // and the byte it shows ("Text Pointer, byte +12").
  void nameForScreenReaders();

  // Each of the user's edits and picks goes into the draft.
  void readEditsIntoTheDraft();

  // A selector's entries, from the field names' table.
  static std::vector<std::string> entryTexts(Form form);

  std::array<ByteControls, kRecordSize + 1> m_bytes;  // index k; index 0 unused
  std::optional<Record> m_shown;
  std::optional<RecordDraft> m_draft;
  std::vector<FieldChange> m_changesTold;
};

}  // namespace quillmoor
