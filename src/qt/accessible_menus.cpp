/*
 * Supplies Qt's accessibility layer with replacement readings of menus and of the actions made
 * inside them. The factory menus() is registered once; when Qt needs an interface for an object,
 * it calls the factory, which wraps a QMenu or an action that menuOf places in a menu, and
 * declines the rest. Menu and item interfaces reach each other through
 * QAccessible::queryAccessibleInterface instead of holding pointers to one another. State is read
 * live from the widgets, so tellItemChanged only has to announce which fact changed.
 */
#include "qt/accessible_menus.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace quillmoor {

namespace {

// The menu an item's action is in: the menu that made it (the binding makes each action in its
// menu), unless the action opens a menu of its own.
QMenu* menuOf(const QAction* action) {
  // An action without a parent, or with a parent that is not a menu, gives null here, and the
  // caller then leaves the action alone. The action itself must not be null.
  auto* menu = qobject_cast<QMenu*>(action->parent());
  return menu != nullptr && action->menu() == nullptr ? menu : nullptr;
}

// An item of a menu: a separator, a check box for an item that can be checked, or a menu item.
class MenuItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemInterface(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

  // A reader can still hold this interface after the menu or action is deleted; the QPointers then
  // turn null, so the methods that dereference them check this first.
  bool isValid() const override { return !m_menu.isNull() && !m_action.isNull(); }
  QObject* object() const override { return m_action; }
  QWindow* window() const override { return isValid() ? m_menu->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return isValid() ? QAccessible::queryAccessibleInterface(m_menu.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return QString(m_action->text()).remove(QLatin1Char('&'));
    if (t == QAccessible::Accelerator) return m_action->shortcut().toString(QKeySequence::NativeText);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect place = m_menu->actionGeometry(m_action);
    // actionGeometry is relative to the menu, while a reader expects screen coordinates: an item
    // at (0, 24) in a menu at (200, 100) is reported at (200, 124).
    return place.translated(m_menu->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::Role role() const override {
    if (!isValid()) return QAccessible::NoRole;
    if (m_action->isSeparator()) return QAccessible::Separator;
    return m_action->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    // An action can still be a child of the menu after being removed from its list of actions, so
    // membership is checked as well as visibility.
    state.invisible = !m_menu->isVisible() || !m_action->isVisible() || !m_menu->actions().contains(m_action);
    state.disabled = m_action->isSeparator() || !m_action->isEnabled();
    state.focusable = !state.disabled;
    state.focused = m_menu->activeAction() == m_action;
    state.checkable = m_action->isCheckable();
    state.checked = m_action->isChecked();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: with two base classes, the action interface lies at another address than
    // the object's start, and the caller gets only a void pointer.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  // QAccessibleActionInterface: pressing an item chooses it, as the user does.
  QStringList actionNames() const override {
    if (!isValid() || m_action->isSeparator()) return {};
    return m_action->isCheckable() ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
  }
  void doAction(const QString& actionName) override {
    if (!isValid() || !m_action->isEnabled()) return;
    // Both names end in the same trigger(), which also flips the check mark of a checkable action.
    if (actionName == pressAction() || actionName == toggleAction()) m_action->trigger();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QMenu> m_menu;
  QPointer<QAction> m_action;
};

// A menu: its items are its actions, in order; it belongs to the item of the menu bar that
// opens it.
class MenuInterface : public QAccessibleWidget {
 public:
  explicit MenuInterface(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

  int childCount() const override { return static_cast<int>(menu()->actions().size()); }
  QAccessibleInterface* child(int index) const override {
    // Indexes count separators and hidden actions too, so that child and indexOfChild agree.
    const QList<QAction*> actions = menu()->actions();
    return index >= 0 && index < actions.size() ? QAccessible::queryAccessibleInterface(actions.at(index)) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    auto* action = child != nullptr ? qobject_cast<QAction*>(child->object()) : nullptr;
    return action != nullptr ? static_cast<int>(menu()->actions().indexOf(action)) : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
    return action != nullptr && !action->isSeparator() ? QAccessible::queryAccessibleInterface(action) : nullptr;
  }
  QAccessibleInterface* parent() const override {
    QAction* opens = menu()->menuAction();
    // Only a menu bar among the objects showing this menu's action gives an item as parent; for
    // other menus, such as submenus, the loop finds none and Qt's widget parent is used.
    for (QObject* owner : opens->associatedObjects()) {
      if (auto* bar = qobject_cast<QMenuBar*>(owner)) {
        if (QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar)) {
          return barInterface->child(static_cast<int>(bar->actions().indexOf(opens)));
        }
      }
    }
    return QAccessibleWidget::parent();
  }
  QString text(QAccessible::Text t) const override {
    const QString text = QAccessibleWidget::text(t);
    // A name Qt already finds wins; otherwise the title serves without its mnemonic mark, so
    // "&File" is read as "File".
    return text.isEmpty() && t == QAccessible::Name ? menu()->title().remove(QLatin1Char('&')) : text;
  }

 private:
  QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

// Returning null lets Qt go on to its other factories. Qt takes ownership of an interface returned
// here.
QAccessibleInterface* menus(const QString& className, QObject* object) {
  if (object == nullptr) return nullptr;
  if (className == QLatin1String("QMenu") && object->isWidgetType()) {
    return new MenuInterface(static_cast<QMenu*>(object));
  }
  if (className == QLatin1String("QAction")) {
    auto* action = static_cast<QAction*>(object);
    if (QMenu* menu = menuOf(action)) return new MenuItemInterface(menu, action);
  }
  return nullptr;
}

}  // namespace

void installAccessibleMenus() { QAccessible::installFactory(menus); }

void tellItemChanged(QAction& action, ItemChange change) {
  if (!QAccessible::isActive() || menuOf(&action) == nullptr) return;
  // The bits say which states changed, not their new values: clearing a check mark also sets
  // changed.checked to true. The new value is read from state(), so call this after the action has
  // been changed.
  QAccessible::State changed;
  (change == ItemChange::CheckMark ? changed.checked : changed.disabled) = true;
  QAccessibleStateChangeEvent event(&action, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace quillmoor
