#include "qt/open_rom_lists.h"

#include <QComboBox>
#include <QListView>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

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
void showSelectedRow(QListView* list, const Control& control, int row) {
  if (row >= 0 && row < list->model()->rowCount()) {
    list->setCurrentIndex(list->model()->index(row, 0));  // selects it alone, as a click does
  } else {
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
  }
  const std::string& description =
      list->currentIndex().isValid() ? control.accessibleDescription() : control.accessibleNothingSelected();
  list->setAccessibleDescription(toQString(description));
}

int selectedRow(const QListView* list) {
  const QModelIndexList rows = list->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.first().row();
}

QListView* makeList(EntryListModel* entries, QWidget* parent) {
  auto* list = new QListView(parent);
  entries->setParent(list);
  list->setModel(entries);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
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

// A list view that mirrors one of the dialog's lists through its model: when the entries
// change the model tells the view, and the row the dialog has selected (or highlighted) is
// shown selected; a row the user selects goes to `select`, and nothing the binding shows does.
BoundWidget mirrorList(QListView* list, const Control& control, std::function<int()> selected,
                       std::function<void(int)> select) {
  auto showing = std::make_shared<bool>(false);
  const auto show = [list, &control, selected, showing](bool entriesChanged) {
    *showing = true;
    if (entriesChanged) static_cast<EntryListModel*>(list->model())->entriesChanged();
    showSelectedRow(list, control, selected());
    *showing = false;
  };
  show(false);
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list, [list, select, showing] {
    if (*showing) return;
    const int row = selectedRow(list);
    if (row >= 0) select(row);
  });
  return {list, [show](Property property) {
            if (property == Property::Entries) show(true);
            if (property == Property::Position) show(false);
          }};
}

BoundWidget makeDirList(DirList& dirs, OpenRomDialog& dialog, QWidget* parent) {
  auto* list = makeList(new EntryListModel([&dirs] { return dirs.entries().size(); },
                                           [&dirs](std::size_t row, int role) -> QVariant {
                                             const DirEntry& entry = dirs.entries()[row];
                                             if (role == Qt::DisplayRole) return shownName(entry.name);
                                             if (role == Qt::ToolTipRole) return shownName(entry.path);
                                             // Read beside the name: the entry's place in the tree,
                                             // which the indent shows a sighted user.
                                             if (role == Qt::AccessibleDescriptionRole) {
                                               return toQString(dirs.entryDescription(static_cast<int>(row)));
                                             }
                                             if (role == kDepthRole) return entry.depth;
                                             return {};
                                           },
                                           nullptr),
                        parent);
  list->setItemDelegate(new IndentDelegate(list));
  QObject::connect(list, &QListView::activated, list,
                   [&dialog](const QModelIndex& index) { dialog.openDirectory(index.row()); });
  return mirrorList(
      list, dirs, [&dirs] { return dirs.highlighted(); }, [&dirs](int row) { dirs.userHighlight(row); });
}

BoundWidget makeFileList(FileList& files, QWidget* parent) {
  auto* list = makeList(new EntryListModel(files.files(), nullptr, EntryListModel::Shown::AsName), parent);
  QObject::connect(list, &QListView::doubleClicked, list,
                   [&files](const QModelIndex& index) { files.userDoubleClick(index.row()); });
  return mirrorList(
      list, files, [&files] { return files.selected(); }, [&files](int row) { files.userSelect(row); });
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
