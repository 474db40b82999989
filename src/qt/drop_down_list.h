// The binding's drop-down lists: a combo box whose list drops below it and shows a few entries
// at a time with a scroll bar, as a classic drop-down list does, whatever the desktop's style
// would do (Fusion's list covers the combo box and grows as tall as the screen; the program's
// style, program_style.h, turns that off for every combo box); and the list model through
// which every view of the binding shows a window-model list.
#pragma once

#include <QAbstractListModel>
#include <QComboBox>
#include <cstddef>
#include <functional>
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

// The one way a view shows a window-model list: its entries read in place, each row's data
// made when a view asks for it, so that a new list of 50,000 entries costs one reset and no
// copy. `count` gives the number of entries and `data` a row's data for a role (an invalid
// QVariant: none); the entries they read must outlive the model. After the entries change,
// entriesChanged() tells the views; until then the model keeps its old row count and gives no
// data for a row the list no longer has.
class EntryListModel : public QAbstractListModel {
 public:
  // How an entry's text is shown: as it is, or, for the names of files and drives, as
  // shownName() gives it.
  enum class Shown { AsItIs, AsName };
  using RowData = std::function<QVariant(std::size_t row, int role)>;

  EntryListModel(std::function<std::size_t()> count, RowData data, QObject* parent);
  // A list of strings, each row's text its entry.
  EntryListModel(const std::vector<std::string>& entries, QObject* parent, Shown shown = Shown::AsItIs);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  void entriesChanged();

 private:
  std::function<std::size_t()> m_count;
  RowData m_data;
  int m_rows = 0;
};

// An entry's text as it is shown.
QString entryText(const std::string& entry, EntryListModel::Shown shown);

// A DropDownList that lists `entries` and selects the entry at `position` (-1: none).
QComboBox* makeDropDownList(const std::vector<std::string>& entries, int position, QWidget* parent,
                            EntryListModel::Shown shown = EntryListModel::Shown::AsItIs);

// After the entries of a combo box from makeDropDownList changed: the combo box lists them
// and selects the entry at `position`, with its signals blocked, so that the window model
// notices nothing of it.
void showNewEntries(QComboBox& combo, int position);

}  // namespace quillmoor
