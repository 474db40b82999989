// The binding's drop-down lists: a combo box whose list drops below it and shows a few entries
// at a time with a scroll bar, as a classic drop-down list does, whatever the style would do
// (Fusion's list covers the combo box and grows as tall as the screen); its entries are set
// all at once.
#pragma once

#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace quillmoor {

// The most entries an open list shows at a time; a longer list scrolls.
inline constexpr int kVisibleListEntries = 8;

// Makes the combo box's list drop below it (or above it, where the screen has no room below),
// kVisibleListEntries entries tall at most, every entry of one size: opening it never measures
// each entry, so it opens as fast for 1582 entries as for 3. The combo box looks the same
// while closed.
void dropBelow(QComboBox& combo);

// A combo box made to drop below (dropBelow), its entries held in a string-list model.
QComboBox* makeDropDownList(QWidget* parent);

// Replaces every entry of the combo box at once, in order (one reset of its string-list model,
// which it is given if it has none), and selects the entry at `position` (-1: none), all with
// the combo box's signals blocked: the window model notices nothing of it.
void setListEntries(QComboBox& combo, const std::vector<std::string>& entries, int position);

}  // namespace quillmoor
