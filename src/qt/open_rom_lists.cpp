#include "qt/open_rom_lists.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "loading/open_rom_dialog.h"
#include "qt/qt_text.h"

namespace quillmoor {

namespace {

constexpr int kDepthRole = Qt::UserRole + 1;

// The list's selected row shows the model's: the focus frame alone (the current row, which a
// list sets by itself when it takes the focus) selects nothing.
void showSelectedRow(QListWidget* list, int row) {
  const QSignalBlocker blocker(list);
  list->clearSelection();
  if (row >= 0 && row < list->count()) {
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  }
}

int selectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.first());
}

QListWidget* makeList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}
constexpr int kIndentPixels = 8;

// Draws each directory indented by its depth below the root.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->rect.adjust(index.data(kDepthRole).toInt() * kIndentPixels, 0, 0, 0);
  }
};

BoundWidget makeDriveList(DriveList& drives, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  const auto sync = [&drives, combo] {
    const QSignalBlocker blocker(combo);
    if (combo->count() != static_cast<int>(drives.entries().size())) {
      combo->clear();
      for (const std::string& drive : drives.entries()) combo->addItem(toQString(drive));
    }
    combo->setCurrentIndex(drives.index());
  };
  sync();
  QObject::connect(combo, &QComboBox::activated, combo, [&drives, sync](int index) {
    drives.userPick(index);
    sync();
  });
  return {combo, [sync](Property) { sync(); }};
}

BoundWidget makeDirList(DirList& dirs, OpenRomDialog& dialog, QWidget* parent) {
  auto* list = makeList(parent);
  list->setItemDelegate(new IndentDelegate(list));
  const auto sync = [&dirs, list] {
    const QSignalBlocker blocker(list);
    list->clear();
    for (const DirEntry& entry : dirs.entries()) {
      auto* item = new QListWidgetItem(toQString(entry.name), list);
      item->setData(kDepthRole, entry.depth);
      item->setToolTip(toQString(entry.path));
    }
    showSelectedRow(list, dirs.highlighted());
  };
  const auto syncHighlight = [&dirs, list] { showSelectedRow(list, dirs.highlighted()); };
  sync();
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [&dirs, list] {
    const int row = selectedRow(list);
    if (row >= 0) dirs.userHighlight(row);
  });
  QObject::connect(list, &QListWidget::itemActivated, list,
                   [&dialog, list](QListWidgetItem* item) { dialog.openDirectory(list->row(item)); });
  return {list, [sync, syncHighlight](Property property) {
            if (property == Property::Entries) sync();
            if (property == Property::Position) syncHighlight();
          }};
}

BoundWidget makeFileList(FileList& files, QWidget* parent) {
  auto* list = makeList(parent);
  const auto sync = [&files, list] {
    {
      const QSignalBlocker blocker(list);
      list->clear();
      for (const std::string& name : files.files()) list->addItem(toQString(name));
    }
    showSelectedRow(list, files.selected());
  };
  const auto syncSelection = [&files, list] { showSelectedRow(list, files.selected()); };
  sync();
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [&files, list] {
    const int row = selectedRow(list);
    if (row >= 0) files.userSelect(row);
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                   [&files, list](QListWidgetItem* item) { files.userDoubleClick(list->row(item)); });
  return {list, [sync, syncSelection](Property property) {
            if (property == Property::Entries) sync();
            if (property == Property::Position) syncSelection();
          }};
}

}  // namespace

WidgetFactory openRomListWidgets(OpenRomDialog& dialog) {
  return [&dialog](Control& control, QWidget* parent) -> BoundWidget {
    if (&control == &dialog.driveList) return makeDriveList(dialog.driveList, parent);
    if (&control == &dialog.directoryList) return makeDirList(dialog.directoryList, dialog, parent);
    if (&control == &dialog.fileList) return makeFileList(dialog.fileList, parent);
    return {};
  };
}

}  // namespace quillmoor
