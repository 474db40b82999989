#include "qt/accessible_widgets.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "qt/client_area.h"

namespace quillmoor {

namespace {

// Offsets a reader sends are clamped into the text: Qt's own interfaces do the same.
int clampOffset(int offset, const QString& text) { return std::clamp(offset, 0, static_cast<int>(text.size())); }

QString textBetween(const QString& text, int startOffset, int endOffset) {
  if (endOffset < 0 || endOffset > text.size()) endOffset = static_cast<int>(text.size());
  const int start = clampOffset(startOffset, text);
  return start >= endOffset ? QString() : text.mid(start, endOffset - start);
}

// One run over the whole text, with no attributes: a reader that reads run by run reads all
// of it (Qt 6.4's text box answers [offset, offset), which ends each run one short).
QString wholeRun(const QString& text, int* startOffset, int* endOffset) {
  *startOffset = 0;
  *endOffset = static_cast<int>(text.size());
  return QString();
}

// Where the character at `offset` lies in a line of text drawn in `font` from `origin` (the left
// of the text's first character, in global coordinates) on a line `height` tall.
QRect characterRectIn(const QString& text, int offset, const QFont& font, QPoint origin, int height) {
  if (offset < 0 || offset >= text.size()) return {};
  const QFontMetrics metrics(font);
  const int left = metrics.horizontalAdvance(text.left(offset));
  return {origin.x() + left, origin.y(), metrics.horizontalAdvance(text.at(offset)), height};
}

// A text box: Qt's reading of a QLineEdit (role, name from the model or the buddy label, value,
// states, text and editing) with the text read whole.
class TextBoxInterface : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
 public:
  explicit TextBoxInterface(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->text();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (edit()->isReadOnly()) {
      state.readOnly = true;
    } else {
      state.editable = true;
    }
    state.selectableText = true;
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
    *startOffset = edit()->selectionStart();
    *endOffset = edit()->selectionEnd();
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) edit()->deselect();
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    const QString line = edit()->text();
    const int start = clampOffset(startOffset, line);
    edit()->setSelection(start, clampOffset(endOffset, line) - start);
  }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int startOffset, int endOffset) const override {
    return textBetween(edit()->text(), startOffset, endOffset);
  }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QRect characterRect(int offset) const override {
    // The caret's place tells where the text is drawn (it may be scrolled).
    const QString line = edit()->text();
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(edit()->font());
    const QPoint origin = edit()->mapToGlobal(
        QPoint(caret.left() - metrics.horizontalAdvance(line.left(edit()->cursorPosition())), caret.top()));
    return characterRectIn(line, offset, edit()->font(), origin, caret.height());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
  }
  QString attributes(int, int* startOffset, int* endOffset) const override {
    return wholeRun(edit()->text(), startOffset, endOffset);
  }

  // QAccessibleEditableTextInterface: as the user edits, through the box's own editing, so
  // that the window model hears of it and its limits apply.
  void deleteText(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
    if (edit()->hasSelectedText()) edit()->del();
  }
  void insertText(int offset, const QString& inserted) override {
    edit()->setCursorPosition(offset);
    edit()->insert(inserted);
  }
  void replaceText(int startOffset, int endOffset, const QString& inserted) override {
    setSelection(0, startOffset, endOffset);
    edit()->insert(inserted);
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

// What the parts of a drop-down list's reading below share: they are no objects of their own,
// lie where the combo box lies, and take no text from a reader.
class DropDownPart : public QAccessibleInterface {
 public:
  explicit DropDownPart(QComboBox* combo) : m_combo(combo) {}

  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_combo.isNull() ? nullptr : m_combo->window()->windowHandle(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    return m_combo.isNull() ? QRect() : QRect(m_combo->mapToGlobal(QPoint(0, 0)), m_combo->size());
  }

 protected:
  QPointer<QComboBox> m_combo;
};

// One entry of a drop-down list: a menu item named by the entry's text, in the menu of the
// drop-down list's entries, as the entries of a drop-down list are commonly read. Not a list
// item: Qt tells a reader to keep nothing of a list item, which it then asks for every fact
// each time it reads one, a question for each (an entry read while the user moves through the
// records cost the reader a tenth of a second and more, and it fell behind the keyboard). So
// what a reader keeps must stay true: an entry's only state that changes is its focus, which
// the focus events tell.
class EntryInterface : public DropDownPart {
 public:
  EntryInterface(QComboBox* combo, int row) : DropDownPart(combo), m_row(row) {}

  bool isValid() const override { return !m_combo.isNull() && m_row < m_combo->count(); }
  // The list of entries: the drop-down list's one child.
  QAccessibleInterface* parent() const override {
    QAccessibleInterface* combo = m_combo.isNull() ? nullptr : QAccessible::queryAccessibleInterface(m_combo.data());
    return combo != nullptr ? combo->child(0) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name && isValid() ? m_combo->itemText(m_row) : QString();
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    state.focused = m_combo->currentIndex() == m_row && m_combo->hasFocus();
    state.invisible = true;  // in the closed list
    return state;
  }

  int row() const { return m_row; }

 private:
  int m_row;
};

// The entries of a drop-down list, as the one child of the drop-down list: each entry the
// user moves to while the list is closed takes a reader's focus, as the entries of the open
// list do (the open list reports its own entries), so that each is read, with its place among
// the entries (its index and their count, which a reader asks for once each).
class EntryListInterface : public DropDownPart {
 public:
  explicit EntryListInterface(QComboBox* combo) : DropDownPart(combo) {}
  ~EntryListInterface() override { forgetEntries(); }

  // The entries are made anew when they are asked for next: a reader keeps what it has read of
  // an entry (its name), and the entries of a list filled again are other entries.
  void forgetEntries() {
    for (const auto& [row, id] : m_entries) QAccessible::deleteAccessibleInterface(id);
    m_entries.clear();
  }

  bool isValid() const override { return !m_combo.isNull(); }
  QAccessibleInterface* parent() const override {
    return m_combo.isNull() ? nullptr : QAccessible::queryAccessibleInterface(m_combo.data());
  }
  QAccessibleInterface* child(int index) const override {
    return isValid() && index >= 0 && index < m_combo->count() ? entry(index) : nullptr;
  }
  int childCount() const override { return isValid() ? m_combo->count() : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* item = dynamic_cast<const EntryInterface*>(child);
    return item != nullptr && item->parent() == this && item->isValid() ? item->row() : -1;
  }
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::PopupMenu; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = true;  // what is shown of it is the drop-down list's face
    return state;
  }

  // Tells a reader that the current entry has the focus, while the combo box has the focus and
  // its list is closed.
  void reportCurrentEntry() const {
    if (!isValid() || !m_combo->hasFocus() || m_combo->view()->isVisible() || m_combo->currentIndex() < 0) return;
    QAccessibleEvent event(entry(m_combo->currentIndex()), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
  }

 private:
  // The entry at `row`, made the first time it is asked for and kept while the list is.
  QAccessibleInterface* entry(int row) const {
    const auto it = m_entries.find(row);
    if (it != m_entries.end()) return QAccessible::accessibleInterface(it->second);
    auto* made = new EntryInterface(m_combo, row);
    m_entries.emplace(row, QAccessible::registerAccessibleInterface(made));
    return made;
  }

  mutable std::map<int, QAccessible::Id> m_entries;
};

// A drop-down list: named by the model's name or its caption, its current entry its value and
// its text; its one child is the list of its entries.
class DropDownListInterface : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit DropDownListInterface(QComboBox* combo)
      : QAccessibleWidget(combo, QAccessible::ComboBox), m_entries(new EntryListInterface(combo)) {
    m_entriesId = QAccessible::registerAccessibleInterface(m_entries);
    // Made once for the combo box, the first time a reader asks for it, and deleted with it;
    // the connection goes with the combo box, and finds the interface Qt holds for it then.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] {
      if (auto* self = dynamic_cast<DropDownListInterface*>(QAccessible::queryAccessibleInterface(combo))) {
        self->reportCurrentEntry();
      }
    });
    QObject::connect(combo->model(), &QAbstractItemModel::modelReset, combo, [combo] {
      if (auto* self = dynamic_cast<DropDownListInterface*>(QAccessible::queryAccessibleInterface(combo))) {
        self->m_entries->forgetEntries();
      }
    });
  }
  ~DropDownListInterface() override { QAccessible::deleteAccessibleInterface(m_entriesId); }

  void reportCurrentEntry() const { m_entries->reportCurrentEntry(); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return combo()->currentText();
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    const bool open = combo()->view()->isVisible();
    state.expanded = open;
    state.collapsed = !open;
    return state;
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override { return index == 0 ? m_entries : nullptr; }
  int indexOfChild(const QAccessibleInterface* child) const override { return child == m_entries ? 0 : -1; }

  QStringList actionNames() const override {
    return {QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()};
  }
  void doAction(const QString& actionName) override {
    if (actionName == QAccessibleActionInterface::showMenuAction() ||
        actionName == QAccessibleActionInterface::pressAction()) {
      combo()->showPopup();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTextInterface: the current entry, read only, nothing selected.
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    return textBetween(combo()->currentText(), startOffset, endOffset);
  }
  int characterCount() const override { return static_cast<int>(combo()->currentText().size()); }
  QRect characterRect(int offset) const override {
    QStyleOptionComboBox option;
    option.initFrom(combo());
    const QRect field =
        combo()->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo());
    return characterRectIn(combo()->currentText(), offset, combo()->font(), combo()->mapToGlobal(field.topLeft()),
                           field.height());
  }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* startOffset, int* endOffset) const override {
    return wholeRun(combo()->currentText(), startOffset, endOffset);
  }

 private:
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

  EntryListInterface* m_entries;  // owned by Qt's registry of interfaces
  QAccessible::Id m_entriesId;
};

// A window's client area: its controls in Qt's order, but those with entries of their own (the
// drop-down lists and the Open ROM dialog's lists) after the others, those with fewer entries
// first. A reader that looks for the focused control walks the window's tree in this order,
// asking each object in turn (Orca does, when a key comes before it has heard where the focus
// is in a window just activated): it meets every other control before the entries of a list,
// and a list that has the focus before its own entries, instead of first asking after each of
// the record selector's 1582 entries, one question at a time (2.6 s, with Orca deaf to the
// keyboard meanwhile).
class ClientAreaInterface : public QAccessibleWidget {
 public:
  explicit ClientAreaInterface(QWidget* client) : QAccessibleWidget(client, QAccessible::Client) {}

  QAccessibleInterface* child(int index) const override {
    const QList<QAccessibleInterface*> children = inReadingOrder();
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return static_cast<int>(inReadingOrder().indexOf(const_cast<QAccessibleInterface*>(child)));
  }

 private:
  QList<QAccessibleInterface*> inReadingOrder() const {
    QList<QAccessibleInterface*> children;
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
      if (QAccessibleInterface* child = QAccessibleWidget::child(i)) children << child;
    }
    std::stable_sort(children.begin(), children.end(), [](QAccessibleInterface* a, QAccessibleInterface* b) {
      return entriesOf(a) < entriesOf(b);
    });
    return children;
  }
  // How many entries a list has (its rows, or a drop-down list's entries); 0 for any other
  // control.
  static int entriesOf(QAccessibleInterface* child) {
    QObject* object = child->object();
    if (const auto* combo = qobject_cast<const QComboBox*>(object)) return combo->count() + 1;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(object)) {
      return view->model() != nullptr ? view->model()->rowCount() + 1 : 1;
    }
    return 0;
  }
};

QAccessibleInterface* binding(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (auto* client = dynamic_cast<ClientArea*>(object)) return new ClientAreaInterface(client);
  if (className == QLatin1String("QLineEdit")) return new TextBoxInterface(static_cast<QLineEdit*>(object));
  // Editable combo boxes (none in this program) keep Qt's reading, which covers their edit field.
  if (className == QLatin1String("QComboBox") && !static_cast<QComboBox*>(object)->isEditable()) {
    return new DropDownListInterface(static_cast<QComboBox*>(object));
  }
  return nullptr;
}

// Calls `report` each time the widget takes the focus, once the focus has settled: Qt tells a
// reader of the focused widget after the widget has handled its focus event, so the report
// comes after that, from the event loop, and only while a reader listens.
class ReportAfterFocus : public QObject {
 public:
  ReportAfterFocus(QWidget& widget, std::function<void()> report) : QObject(&widget), m_report(std::move(report)) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (QAccessible::isActive()) m_report();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void()> m_report;
};

void reportAfterFocus(QWidget& widget, std::function<void()> report) {
  widget.installEventFilter(new ReportAfterFocus(widget, std::move(report)));
}

// Puts off a text box's selecting of its text, as it takes the focus from the keyboard, until
// Qt has told a screen reader of the focus.
class SelectAfterFocusTold : public QObject {
 public:
  explicit SelectAfterFocusTold(QLineEdit& edit) : QObject(&edit), m_edit(edit) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::FocusIn || !QAccessible::isActive() || m_edit.hasSelectedText()) return false;
    // The reasons for which a QLineEdit selects all of its text as it takes the focus.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason) {
      return false;
    }
    // The box takes the focus as from the program, which selects nothing, and selects all of
    // its text from the event loop: after Qt's telling of the focus and before anything a
    // reader asks (its questions arrive through the event loop too).
    QFocusEvent unselecting(QEvent::FocusIn, Qt::OtherFocusReason);
    m_edit.event(&unselecting);
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (m_edit.hasFocus() && !m_edit.hasSelectedText()) m_edit.selectAll();
        },
        Qt::QueuedConnection);
    return true;
  }

 private:
  QLineEdit& m_edit;
};

}  // namespace

void installAccessibleWidgets() { QAccessible::installFactory(binding); }

void readCurrentRowOnFocus(QAbstractItemView& view) {
  reportAfterFocus(view, [&view] {
    const QModelIndex current = view.currentIndex();
    if (!view.hasFocus() || !current.isValid()) return;
    QAccessibleEvent event(&view, QAccessible::Focus);
    event.setChild(current.row());  // a list's rows are its accessible children, in order
    QAccessible::updateAccessibility(&event);
  });
}

void readCurrentEntryOnFocus(QComboBox& combo) {
  reportAfterFocus(combo, [&combo] {
    if (auto* list = dynamic_cast<DropDownListInterface*>(QAccessible::queryAccessibleInterface(&combo))) {
      list->reportCurrentEntry();
    }
  });
}

void selectAfterFocusTold(QLineEdit& edit) { edit.installEventFilter(new SelectAfterFocusTold(edit)); }

// Qt calls an installed update handler in place of the screen reader's bridge.
UnheardChange::UnheardChange(const QWidget& widget) : m_unheard(QAccessible::isActive() && !widget.hasFocus()) {
  if (m_unheard) m_previous = QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
}

UnheardChange::~UnheardChange() {
  if (m_unheard) QAccessible::installUpdateHandler(m_previous);
}

}  // namespace quillmoor
