// The binding's drop-down lists: a combo box whose list drops below it and shows a few entries
// at a time with a scroll bar, as a classic drop-down list does, whatever the desktop's style
// would do (Fusion's list covers the combo box and grows as tall as the screen; the program's
// style, program_style.h, turns that off for every combo box). Its entries are the
// window model's own strings, read through a list model when the combo box shows one, so that
// a new list of 1582 entries costs one reset and no copy.
#pragma once

#include <QAbstractListModel>
#include <QComboBox>
#include <string>
#include <vector>

class QWidget;

namespace quillmoor {

// The most entries an open list shows at a time; a longer list scrolls.
inline constexpr int kVisibleListEntries = 8;

// A combo box whose list drops below it (or above it, where the screen has no room below),
// kVisibleListEntries entries tall at most, every entry of one size: opening it never measures
// each entry, so it opens as fast for 1582 entries as for 3. The list's window is made when the
// list first opens, as a plain combo box does it, so that a window with several of them comes
// up as fast as with one.
class DropDownList : public QComboBox {
 public:
  explicit DropDownList(QWidget* parent);
  void showPopup() override;

 private:
  bool m_listMade = false;
};

// The entries of a window-model list, read in place: each row's text is made from its UTF-8
// string when a view asks for it. The vector must outlive the model. After the vector
// changes, entriesChanged() tells the views; until then the model keeps its old row count
// and gives no text for a row the vector no longer has.
class EntryListModel : public QAbstractListModel {
 public:
  // How an entry's text is shown: as it is, or, for the names of files and drives, as
  // escapedName() gives it.
  enum class Shown { AsItIs, AsName };
  EntryListModel(const std::vector<std::string>& entries, QObject* parent, Shown shown = Shown::AsItIs);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  void entriesChanged();

 private:
  const std::vector<std::string>& m_entries;
  Shown m_shown;
  int m_rows = 0;
};

// A DropDownList that lists `entries` and selects the entry at `position` (-1: none).
QComboBox* makeDropDownList(const std::vector<std::string>& entries, int position, QWidget* parent,
                            EntryListModel::Shown shown = EntryListModel::Shown::AsItIs);

// After the entries of a combo box from makeDropDownList changed: the combo box lists them
// and selects the entry at `position`, with its signals blocked, so that the window model
// notices nothing of it.
void showNewEntries(QComboBox& combo, int position);

}  // namespace quillmoor
