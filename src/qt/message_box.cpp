#include "qt/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "qt/announcement.h"
#include "qt/icon.h"
#include "qt/keypad_enter.h"
#include "qt/qt_text.h"

namespace quillmoor {

MessageAnswer QtMessageBoxes::show(const MessageRequest& request) {
  QMessageBox box;
  box.setObjectName("MessageBox");
  box.setTextFormat(Qt::PlainText);
  box.setText(toQString(request.text));
  // A box with no title of its own shows the program's name in its title bar.
  box.setWindowTitle(request.title.empty() ? QStringLiteral("Quillmoor") : toQString(request.title));
  box.setWindowIcon(programIcon());
  box.setIcon(request.icon == MessageIcon::Question ? QMessageBox::Question : QMessageBox::NoIcon);
  box.setWindowModality(Qt::ApplicationModal);
  if (request.buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(request.defaultButton == MessageAnswer::No ? QMessageBox::No : QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
  }
  // Return answers with the focused button, the keypad's Enter with none: the box and its
  // buttons never see it.
  ignoreKeypadEnter(box);
  for (QAbstractButton* button : box.buttons()) ignoreKeypadEnter(*button);
  // The window that had the keyboard gets it back once the box has closed and the code that
  // showed it has gone on, as a window manager gives it back: without one the keys would reach
  // no window. Not a window that has been hidden meanwhile (the GoTo dialog after its search),
  // nor while another window has the keyboard.
  QWidget* const active = QApplication::activeWindow();
  const int answer = box.exec();
  if (active != nullptr) {
    QTimer::singleShot(0, active, [active] {
      if (active->isVisible() && QApplication::activeWindow() == nullptr) active->activateWindow();
    });
  }
  switch (answer) {
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    default:
      return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
}

void QtMessageBoxes::announce(const std::string& text) { quillmoor::announce(toQString(text)); }

}  // namespace quillmoor
