#include "qt/open_rom_lists.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <functional>

#include "loading/open_rom_dialog.h"
#include "qt/accessible_widgets.h"
#include "qt/drop_down_list.h"
#include "qt/qt_text.h"

namespace quillmoor {

namespace {

constexpr int kDepthRole = Qt::UserRole + 1;

// The list's selected row shows the model's, and is its current row, which a screen reader
// reads as the list's entry. With no row selected the list has no current row either (left to
// itself, a list makes its first row current when it takes the focus, which would be read as
// chosen), and a screen reader reads what the model says in its place.
void showSelectedRow(QListWidget* list, const Control& control, int row) {
  {
    const QSignalBlocker blocker(list);
    list->clearSelection();
    if (row >= 0 && row < list->count()) {
      list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
      list->setCurrentIndex(QModelIndex());
    }
  }
  const std::string& description =
      list->currentRow() < 0 ? control.accessibleNothingSelected() : control.accessibleDescription();
  list->setAccessibleDescription(toQString(description));
}

int selectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.first());
}

QListWidget* makeList(QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Every row is one line of one height (names show on one line): the list measures none of
  // them, so that a directory of 50,000 images lays out in a moment.
  list->setUniformItemSizes(true);
  readCurrentRowOnFocus(*list);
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
  QComboBox* combo = makeDropDownList(drives.entries(), drives.index(), parent, EntryListModel::Shown::AsName);
  const auto sync = [&drives, combo] {
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(drives.index());
  };
  QObject::connect(combo, &QComboBox::activated, combo, [&drives, sync](int index) {
    drives.userPick(index);
    sync();
  });
  return {combo, [&drives, combo, sync](Property property) {
            if (property == Property::Entries) {
              showNewEntries(*combo, drives.index());
            } else {
              sync();
            }
          }};
}

// A list view that mirrors one of the dialog's lists: `fill` refills its rows when the entries
// change, and the row the model has selected (or highlighted) is shown selected; a click on a
// row goes to `select`.
BoundWidget mirrorList(QListWidget* list, const Control& control, std::function<void()> fill,
                       std::function<int()> selected, std::function<void(int)> select) {
  const auto sync = [list, &control, fill, selected] {
    {
      const QSignalBlocker blocker(list);
      list->clear();
      fill();
    }
    showSelectedRow(list, control, selected());
  };
  sync();
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list, select] {
    const int row = selectedRow(list);
    if (row >= 0) select(row);
  });
  return {list, [list, &control, sync, selected](Property property) {
            if (property == Property::Entries) sync();
            if (property == Property::Position) showSelectedRow(list, control, selected());
          }};
}

BoundWidget makeDirList(DirList& dirs, OpenRomDialog& dialog, QWidget* parent) {
  auto* list = makeList(parent);
  list->setItemDelegate(new IndentDelegate(list));
  QObject::connect(list, &QListWidget::itemActivated, list,
                   [&dialog, list](QListWidgetItem* item) { dialog.openDirectory(list->row(item)); });
  return mirrorList(
      list, dirs,
      [&dirs, list] {
        for (const DirEntry& entry : dirs.entries()) {
          auto* item = new QListWidgetItem(shownName(entry.name), list);
          item->setData(kDepthRole, entry.depth);
          item->setToolTip(shownName(entry.path));
        }
      },
      [&dirs] { return dirs.highlighted(); }, [&dirs](int row) { dirs.userHighlight(row); });
}

BoundWidget makeFileList(FileList& files, QWidget* parent) {
  auto* list = makeList(parent);
  QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                   [&files, list](QListWidgetItem* item) { files.userDoubleClick(list->row(item)); });
  return mirrorList(
      list, files,
      [&files, list] {
        QStringList names;
        names.reserve(static_cast<qsizetype>(files.files().size()));
        for (const std::string& name : files.files()) names.append(shownName(name));
        list->addItems(names);
      },
      [&files] { return files.selected(); }, [&files](int row) { files.userSelect(row); });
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
