#include "qt/drop_down_list.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyleFactory>

#include "qt/qt_text.h"

namespace quillmoor {

namespace {

// The application's style in every respect but one: a combo box's list is not a popup that
// covers the combo box (QStyle::SH_ComboBox_Popup), so QComboBox drops it below the combo box,
// counts no more than its maximum of visible entries for its height, measures no entry's width
// and draws the entries as a plain list.
class DropBelowStyle : public QProxyStyle {
 public:
  DropBelowStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// One style for every drop-down list, owned by the application (widgets never own their style)
// and made again for an application made after it.
QStyle* dropBelowStyle() {
  static QPointer<QStyle> style;
  if (style.isNull()) {
    style = new DropBelowStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

void selectQuietly(QComboBox& combo, int position) {
  const QSignalBlocker blocker(&combo);
  combo.setCurrentIndex(position);
}

}  // namespace

void dropBelow(QComboBox& combo) {
  combo.setStyle(dropBelowStyle());
  combo.setMaxVisibleItems(kVisibleListEntries);
  if (auto* list = qobject_cast<QListView*>(combo.view())) list->setUniformItemSizes(true);
}

EntryListModel::EntryListModel(const std::vector<std::string>& entries, QObject* parent, Shown shown)
    : QAbstractListModel(parent), m_entries(entries), m_shown(shown), m_rows(static_cast<int>(entries.size())) {}

int EntryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= m_entries.size()) return {};
  return m_shown == Shown::AsName ? shownName(m_entries[row]) : toQString(m_entries[row]);
}

void EntryListModel::entriesChanged() {
  beginResetModel();
  m_rows = static_cast<int>(m_entries.size());
  endResetModel();
}

QComboBox* makeDropDownList(const std::vector<std::string>& entries, int position, QWidget* parent,
                            EntryListModel::Shown shown) {
  auto* combo = new QComboBox(parent);
  combo->setModel(new EntryListModel(entries, combo, shown));
  dropBelow(*combo);
  selectQuietly(*combo, position);
  return combo;
}

void showNewEntries(QComboBox& combo, int position) {
  const QSignalBlocker blocker(&combo);
  // The reset makes the combo box select its first entry on its own; the position follows.
  if (auto* entries = dynamic_cast<EntryListModel*>(combo.model())) entries->entriesChanged();
  combo.setCurrentIndex(position);
}

}  // namespace quillmoor
