#include "qt/drop_down_list.h"

#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStringListModel>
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

}  // namespace

void dropBelow(QComboBox& combo) {
  combo.setStyle(dropBelowStyle());
  combo.setMaxVisibleItems(kVisibleListEntries);
  if (auto* list = qobject_cast<QListView*>(combo.view())) list->setUniformItemSizes(true);
}

QComboBox* makeDropDownList(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setModel(new QStringListModel(combo));
  dropBelow(*combo);
  return combo;
}

void setListEntries(QComboBox& combo, const std::vector<std::string>& entries, int position) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(entries.size()));
  for (const std::string& entry : entries) texts.append(toQString(entry));
  const QSignalBlocker blocker(&combo);
  auto* model = qobject_cast<QStringListModel*>(combo.model());
  if (model == nullptr) {
    model = new QStringListModel(&combo);
    combo.setModel(model);
  }
  // Filling the model resets it, and the combo box then selects its first entry on its own.
  model->setStringList(texts);
  combo.setCurrentIndex(position);
}

}  // namespace quillmoor
