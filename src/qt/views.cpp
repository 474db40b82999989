#include "qt/views.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

#include "app/program.h"
#include "editor/main_window.h"
#include "loading/open_rom_dialog.h"
#include "qt/accessible_menus.h"
#include "qt/accessible_widgets.h"
#include "qt/announcement.h"
#include "qt/client_area.h"
#include "qt/icon.h"
#include "qt/open_rom_lists.h"
#include "qt/program_style.h"
#include "qt/qt_text.h"
#include "qt/task_bar.h"
#include "window_model/menu_item.h"

namespace quillmoor {

namespace {

ClientArea* makeClient(const Window& window, QWidget* parent) {
  auto* client = new ClientArea(parent);
  client->setObjectName(toQString(window.name()) + "Client");
  client->setFixedSize(pixels(window.clientWidth()), pixels(window.clientHeight()));
  client->setFont(fittingFont(window, QApplication::font()));
  return client;
}

// A top-level plain widget as Qt reads it to a screen reader, but with the role of a dialog for
// the view of a window that the model calls a dialog. The role is looked up at each reading:
// a widget may be read while it is still being made, before it is a DialogView.
class TopLevelWidgetInterface : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
  QAccessible::Role role() const override {
    const auto* view = dynamic_cast<const DialogView*>(widget());
    return view != nullptr && view->isDialog() ? QAccessible::Dialog : QAccessibleWidget::role();
  }
};

QAccessibleInterface* topLevelWidgetInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("QWidget") || object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  return widget->isWindow() ? new TopLevelWidgetInterface(widget) : nullptr;
}

}  // namespace

Qt::WindowFlags windowFlagsFor(const Window& window) {
  // Every window is a plain top-level window, with no owner: Qt gives a tool window or a
  // dialog an owner (WM_TRANSIENT_FOR) on X11, and a window manager then keeps it in front.
  // One that stays out of the task bar asks for it each time it is shown (followVisibility).
  Qt::WindowFlags flags = Qt::Window;
  // Without minimise and maximise buttons: a title and a close box only.
  if (!window.minMaxButtons) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  return flags;
}

void followVisibility(Window& window, QWidget* view) {
  window.visibilityObserver = [view, inTaskBar = window.inTaskBar](bool visible) {
    if (!visible) {
      view->hide();
      return;
    }
    if (!inTaskBar && !view->isVisible()) keepOutOfTaskBar(*view);
    view->show();
    view->raise();
    view->activateWindow();
  };
}

MainWindowView::MainWindowView(MainWindow& window, std::function<void()> onClose)
    : QMainWindow(nullptr, windowFlagsFor(window)), m_window(window), m_onClose(std::move(onClose)) {
  setObjectName(toQString(window.name()));
  setWindowTitle(toQString(window.caption()));
  setWindowIcon(programIcon());
  ClientArea* client = makeClient(window, this);
  setCentralWidget(client);
  m_widgets = std::make_unique<ControlWidgets>(window, client);
  new Announcement(*this);
  buildMenus();
  // Fixed border: the client area and the menu bar, and nothing can resize them.
  setFixedSize(client->width(), client->height() + menuBarOf(*this)->sizeHint().height());
  followVisibility(window, this);
}

MainWindowView::~MainWindowView() { detach(); }

void MainWindowView::detach() {
  if (m_widgets) m_widgets->detach();
  for (auto& [item, action] : m_actions) {
    item->setObserver({});
    action->blockSignals(true);
  }
  m_window.visibilityObserver = {};
}

QAction* MainWindowView::actionFor(const MenuItem& item) const {
  const auto it = m_actions.find(&item);
  return it == m_actions.end() ? nullptr : it->second;
}

void MainWindowView::buildMenus() {
  QMenuBar* bar = menuBarOf(*this);
  for (MenuItem* menuItem : m_window.menuBar()) {
    QMenu* menu = bar->addMenu(toQString(menuItem->caption()));
    menu->setObjectName(toQString(menuItem->name()));
    m_actions[menuItem] = menu->menuAction();
    for (MenuItem* item : menuItem->items) {
      auto* action = new QAction(menu);
      if (item->isSeparator()) {
        action->setSeparator(true);
      } else {
        action->setText(toQString(item->caption()));
      }
      action->setObjectName(toQString(item->name()));
      action->setEnabled(item->enabled());
      action->setVisible(item->visible());
      action->setCheckable(item->checked());
      action->setChecked(item->checked());
      // The model's shortcut is in the portable form ("Ctrl+Q"), whatever language Qt's own
      // texts are in.
      if (!item->shortcut().empty()) {
        action->setShortcut(QKeySequence(toQString(item->shortcut()), QKeySequence::PortableText));
      }
      // A checkable action toggles itself when triggered: the model's check mark is put back.
      connect(action, &QAction::triggered, action, [item, action] {
        item->userChoose();
        const QSignalBlocker blocker(action);
        action->setChecked(item->checked());
      });
      item->setObserver([this, menuItem, item, action](Property property) {
        if (property == Property::Enabled) {
          action->setEnabled(item->enabled());
          tellItemChanged(*action, ItemChange::Enabled);
        }
        if (property == Property::Visible) {
          action->setVisible(item->visible());
          layOutMenu(*menuItem);
        }
        if (property == Property::Checked) {
          const QSignalBlocker blocker(action);
          action->setCheckable(action->isCheckable() || item->checked());
          action->setChecked(item->checked());
          tellItemChanged(*action, ItemChange::CheckMark);
        }
      });
      m_actions[item] = action;
    }
    layOutMenu(*menuItem);
  }
}

void MainWindowView::layOutMenu(const MenuItem& menuItem) {
  QMenu* menu = actionFor(menuItem)->menu();
  for (QAction* action : menu->actions()) menu->removeAction(action);
  for (const MenuItem* item : menuItem.items) {
    if (item->visible()) menu->addAction(actionFor(*item));
  }
}

void MainWindowView::closeEvent(QCloseEvent* event) {
  event->accept();
  if (m_onClose) m_onClose();
}

DialogView::DialogView(Window& window, std::function<void()> onClose, const WidgetFactory& extra)
    : QWidget(nullptr, windowFlagsFor(window)),
      m_onClose(std::move(onClose)),
      m_isDialog(window.isDialog),
      m_escapeCloses(window.escapeCloses) {
  setObjectName(toQString(window.name()));
  setWindowTitle(toQString(window.caption()));
  setWindowIcon(programIcon());
  ClientArea* client = makeClient(window, this);
  client->move(0, 0);
  m_widgets = std::make_unique<ControlWidgets>(window, client, extra);
  // The first control of the focus order has the focus when the dialog is first shown.
  if (!window.focusOrder().empty()) {
    if (QWidget* first = m_widgets->widgetFor(*window.focusOrder().front())) first->setFocus();
  }
  if (window.border == Window::Border::Fixed) {
    setFixedSize(client->size());
  } else {
    // Sizable, with no resize handling: the controls keep their places whatever the size.
    resize(pixels(window.clientWidth()), pixels(window.clientHeight()));
  }
  followVisibility(window, this);
}

DialogView::~DialogView() { detach(); }

void DialogView::detach() {
  if (m_widgets) m_widgets->detach();
  m_onClose = {};
}

void DialogView::closeEvent(QCloseEvent* event) {
  event->accept();
  if (m_onClose) m_onClose();
}

void DialogView::keyPressEvent(QKeyEvent* event) {
  // Esc reaches the window when the control with the focus leaves it alone; it then does what
  // the close box does.
  if (m_escapeCloses && event->matches(QKeySequence::Cancel)) {
    event->accept();
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

Binding::Binding(Program& program) : m_program(program) {
  QApplication::setQuitOnLastWindowClosed(false);  // the program decides when it ends
  useProgramStyle();
  // Tried before Qt's own; Qt keeps a factory once however often it is installed.
  QAccessible::installFactory(topLevelWidgetInterface);
  installAccessibleWidgets();
  installAccessibleMenus();
  m_main = std::make_unique<MainWindowView>(program.mainWindow, [this] { m_program.closeMainWindow(); });
  program.dialogObserver = [this](Window& window, bool made) {
    if (made) {
      dialogMade(window);
    } else {
      dialogGone(window);
    }
  };
  program.endObserver = [this] { programEnded(); };
}

Binding::~Binding() {
  m_program.dialogObserver = {};
  m_program.endObserver = {};
  for (auto& [window, view] : m_dialogs) {
    window->visibilityObserver = {};
    view->detach();
    delete view;
  }
  m_dialogs.clear();
}

QWidget* Binding::dialogView(const Window& window) const {
  const auto it = m_dialogs.find(&window);
  return it == m_dialogs.end() ? nullptr : it->second;
}

void Binding::dialogMade(Window& window) {
  OpenRomDialog* openRom = m_program.openRomDialog();
  const bool isOpenRom = openRom == &window;
  auto* view = new DialogView(
      window, [this, isOpenRom] { isOpenRom ? m_program.closeOpenRomDialog() : m_program.closeGoToDialog(); },
      isOpenRom ? openRomListWidgets(*openRom) : WidgetFactory{});
  m_dialogs[&window] = view;
}

void Binding::dialogGone(Window& window) {
  const auto it = m_dialogs.find(&window);
  if (it == m_dialogs.end()) return;
  DialogView* view = it->second;
  m_dialogs.erase(it);
  window.visibilityObserver = {};
  view->detach();
  view->hide();
  view->deleteLater();
}

void Binding::programEnded() {
  // Every window closes at once and no further handling runs.
  m_main->detach();
  m_main->hide();
  for (auto& [window, view] : m_dialogs) {
    view->detach();
    view->hide();
  }
  QCoreApplication::quit();
}

}  // namespace quillmoor
