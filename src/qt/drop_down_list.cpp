/*
 * Combo boxes here list strings that stay in their owner's vector: the model fetches the count and
 * each row through two functions. It caches the row count, so a change to the vector has to be
 * followed by a reset, which showNewEntries pairs with a new selection.
 */
#include "qt/drop_down_list.h"

#include <QComboBox>
#include <QListView>
#include <QSignalBlocker>
#include <utility>

#include "qt/accessible_widgets.h"
#include "qt/qt_text.h"

namespace quillmoor {

namespace {

void selectQuietly(QComboBox& combo, int position) {
  const QSignalBlocker blocker(&combo);
  combo.setCurrentIndex(position);
}

}  // namespace

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent) { setMaxVisibleItems(kVisibleListEntries); }

void DropDownList::showPopup() {
  if (!m_listMade) {
    m_listMade = true;
    // Asking for view() creates the list's window, so this waits for the first opening; it
    // precedes the base call so that the first layout already measures one row for all.
    if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
  }
  QComboBox::showPopup();
}

// The first row count comes from m_count, which is declared before m_rows and so is already
// filled.
EntryListModel::EntryListModel(std::function<std::size_t()> count, RowData data, QObject* parent)
    : QAbstractListModel(parent),
      m_count(std::move(count)),
      m_data(std::move(data)),
      m_rows(static_cast<int>(m_count())) {}

EntryListModel::EntryListModel(const std::vector<std::string>& entries, QObject* parent, Shown shown)
    : EntryListModel([&entries] { return entries.size(); },
                     [&entries, shown](std::size_t row, int role) -> QVariant {
                       if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
                       return entryText(entries[row], shown);
                     },
                     parent) {}

int EntryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  // With 10 rows cached and 4 entries left, rows 4 to 9 stop here instead of reading past the end.
  if (row >= m_count()) return {};
  return m_data(row, role);
}

QString entryText(const std::string& entry, EntryListModel::Shown shown) {
  return shown == EntryListModel::Shown::AsName ? shownName(entry) : toQString(entry);
}

void EntryListModel::entriesChanged() {
  beginResetModel();
  m_rows = static_cast<int>(m_count());
  endResetModel();
}

QComboBox* makeDropDownList(const std::vector<std::string>& entries, int position, QWidget* parent,
                            EntryListModel::Shown shown) {
  auto* combo = new DropDownList(parent);
  combo->setModel(new EntryListModel(entries, combo, shown));
  readCurrentEntryOnFocus(*combo);
  // Setting the model can select the first entry by itself; a position of -1 clears that again.
  selectQuietly(*combo, position);
  return combo;
}

void showNewEntries(QComboBox& combo, int position) {
  // Blocked before the reset, because the reset itself can move the current index.
  const QSignalBlocker blocker(&combo);
  // The reset makes the combo box select its first entry on its own; the position follows.
  if (auto* entries = dynamic_cast<EntryListModel*>(combo.model())) entries->entriesChanged();
  combo.setCurrentIndex(position);
}

}  // namespace quillmoor
