// The program's windows on the screen: the main window with its menus and the two dialogs,
// each showing its form of the window model.
#pragma once

#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "qt/control_widgets.h"
#include "qt/image_watch.h"
#include "window_model/window.h"

class QAction;

namespace quillmoor {

class MainWindow;
class MenuItem;
class Program;

class MainWindowView : public QMainWindow {
 public:
  MainWindowView(MainWindow& window, std::function<void()> onClose);
  ~MainWindowView() override;
  void detach();
  QAction* actionFor(const MenuItem& item) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  // A menu holds its visible items only, so that a hidden item is in no list a screen reader
  // reads; called again when an item is shown or hidden.
  void layOutMenu(const MenuItem& menuItem);

  MainWindow& m_window;
  std::function<void()> m_onClose;
  std::unique_ptr<ControlWidgets> m_widgets;
  std::map<MenuItem*, QAction*, std::less<>> m_actions;
};

class DialogView : public QWidget {
 public:
  DialogView(Window& window, std::function<void()> onClose, const WidgetFactory& extra = {});
  ~DialogView() override;
  void detach();
  // Whether a screen reader meets this window as a dialog (its role; its title is its name).
  bool isDialog() const { return m_isDialog; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> m_onClose;
  bool m_isDialog;
  bool m_escapeCloses;
  std::unique_ptr<ControlWidgets> m_widgets;
};

// Shows a Program: makes the main window at once and each dialog's view when the program
// makes the dialog, watches the open image on disk, and ends the event loop when the program
// ends.
class Binding {
 public:
  explicit Binding(Program& program);
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  MainWindowView& mainWindow() { return *m_main; }
  QWidget* dialogView(const Window& window) const;
  const ImageWatch& imageWatch() const { return m_imageWatch; }

 private:
  void dialogMade(Window& window);
  void dialogGone(Window& window);
  void programEnded();

  Program& m_program;
  ImageWatch m_imageWatch{m_program};
  std::unique_ptr<MainWindowView> m_main;
  std::map<Window*, DialogView*, std::less<>> m_dialogs;
};

// The window-system flags for a window's border and buttons: a top-level window with no owner.
Qt::WindowFlags windowFlagsFor(const Window& window);

// Mirrors a window's visibility on its view: shown (and brought to the front) or hidden. A
// window that is not in the task bar asks to be kept out of it before each showing
// (keepOutOfTaskBar).
void followVisibility(Window& window, QWidget* view);

}  // namespace quillmoor
