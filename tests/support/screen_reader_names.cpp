/*
 * Holds one constant table per window and hands each out as a span over a static array, so a
 * reading stays good for the whole run. A row fills the fields of ControlReading in their order,
 * and fields left off its end are empty. The link between a label and its control stands in both
 * their rows, so a change to one needs the other.
 */
#include "screen_reader_names.h"

namespace quillmoor::testing {

namespace {

// Boxes that share a heading, such as Text2 to Text4, name no label; the byte number in their own
// names tells them apart.
const ControlReading kMainWindow[] = {
    {"Combo1", "Sprite Name", "Label5"},
    {"Text1", "Sprite #", "Label1"},
    {"Text2", "Text Pointer, byte +12"},
    {"Text3", "Text Pointer, byte +11"},
    {"Text4", "Text Pointer, byte +10"},
    {"Text5", "Move #", "Label3"},
    {"Combo3", "Dir?", "Label10"},
    {"Combo2", "Type", "Label7"},
    {"Text11", "Item #", "Label6"},
    {"Text12", "Other Item Data?, byte +17"},
    {"Text13", "Other Item Data?, byte +16"},
    {"Text14", "Other Item Data?, byte +15"},
    {"Text16", "Event Flag, byte +7"},
    {"Text18", "Event Flag, byte +8"},
    {"Text6", "Offset", "Label4"},
    {"Command2", "Save it!"},
    {"Command1", "Random Offset", "", "", "Picks a random offset."},
    {"Label5", "Sprite Name", "", "Combo1"},
    {"Label1", "Sprite #", "", "Text1"},
    {"Label2", "Text Pointer"},
    {"Label3", "Move #", "", "Text5"},
    {"Label10", "Dir?", "", "Combo3"},
    {"Label7", "Type", "", "Combo2"},
    {"Label6", "Item #", "", "Text11"},
    {"Label8", "Other Item Data?"},
    {"Label9", "Event Flag"},
    {"Label4", "Offset", "", "Text6"},
};

const ControlReading kGoToDialog[] = {
    {"Label1", "Offset to go to?", "", "Text1"},
    {"Label2", "0x"},
    {"Text1", "Offset to go to?", "Label1", "", "Hexadecimal"},
    {"Command1", "GO TO IT!"},
};

// Three empty strings skip the label and description fields to reach nothingSelected.
const ControlReading kOpenRomDialog[] = {
    {"Dir1", "Directories", "", "", "", "No directory selected"},
    {"File1", "Files", "", "", "", "No file selected"},
    {"Drive1", "Drives"},
    {"Command1", "OPEN"},
};

}  // namespace

std::span<const ControlReading> mainWindowReadings() { return kMainWindow; }
std::span<const ControlReading> goToDialogReadings() { return kGoToDialog; }
std::span<const ControlReading> openRomDialogReadings() { return kOpenRomDialog; }

}  // namespace quillmoor::testing
