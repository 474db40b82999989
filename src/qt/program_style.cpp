#include "qt/program_style.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStyleFactory>
#include <QToolButton>

namespace quillmoor {

namespace {

// Gives a menu bar's extension button the icon the style has for it just before the button is
// first shown, as the menu bar would have given it when it made the button.
class ExtensionIconOnShow : public QObject {
 public:
  explicit ExtensionIconOnShow(QToolButton* button) : QObject(button) { button->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* button = static_cast<QToolButton*>(watched);
      button->setIcon(
          button->style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, button->parentWidget()));
      button->removeEventFilter(this);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

ProgramStyle::ProgramStyle(QStyle* base) : QProxyStyle(base) {}

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
  if (hint == QStyle::SH_ComboBox_Popup) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
  if (m_makingMenuBar && which == QStyle::SP_ToolBarHorizontalExtensionButton) return {};
  return QProxyStyle::standardIcon(which, option, widget);
}

void useProgramStyle() {
  // Remembered per application: a new application starts with a style of its own.
  static QPointer<QStyle> programStyle;
  if (!programStyle.isNull() && QApplication::style() == programStyle) return;
  programStyle = new ProgramStyle(QStyleFactory::create(QApplication::style()->name()));
  QApplication::setStyle(programStyle);
}

QMenuBar* menuBarOf(QMainWindow& window) {
  if (auto* made = qobject_cast<QMenuBar*>(window.menuWidget())) return made;
  auto* style = dynamic_cast<ProgramStyle*>(window.style());
  if (style != nullptr) style->m_makingMenuBar = true;
  QMenuBar* bar = window.menuBar();
  if (style == nullptr) return bar;
  style->m_makingMenuBar = false;
  // The extension button is the menu bar's one tool button of its own.
  for (auto* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) new ExtensionIconOnShow(button);
  return bar;
}

}  // namespace quillmoor
