#include "qt/application.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "qt/qt_text.h"

namespace quillmoor {

namespace {

struct HeldMessage {
  QtMsgType type;
  QString category;
  QString text;
};

// What Qt says while the application is being made; a fatal message there can only mean that
// no window system could be reached.
std::vector<HeldMessage>& heldMessages() {
  static std::vector<HeldMessage> messages;
  return messages;
}

[[noreturn]] void noDisplay(const std::string& reason) {
  std::fprintf(stderr, "quillmoor: cannot open a display: %s\n", reason.c_str());
  std::fflush(stderr);
  // Qt aborts after a fatal message; the program ends here first, with its own status.
  std::_Exit(kExitNoDisplay);
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    heldMessages().push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
    return;
  }
  // The first thing Qt warned about says why (for example "could not connect to display :1");
  // the fatal message itself only says that no platform plugin could be used.
  const QString reason = heldMessages().empty() ? text.section(QLatin1Char('\n'), 0, 0) : heldMessages().front().text;
  noDisplay(fromQString(reason.trimmed()));
}

std::optional<std::string> environmentValue(const char* name) {
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

}  // namespace

std::unique_ptr<QApplication> openDisplay() {
  if (const std::optional<std::string> reason = missingDisplay(environmentValue)) noDisplay(*reason);

  // QApplication keeps these for its whole life.
  static int argumentCount = 1;
  static char name[] = "quillmoor";
  static char* arguments[] = {name, nullptr};

  const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
  auto application = std::make_unique<QApplication>(argumentCount, arguments);
  qInstallMessageHandler(previous);
  for (const HeldMessage& message : heldMessages()) {
    const QByteArray category = message.category.toUtf8();
    const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
    qt_message_output(message.type, context, message.text);
  }
  heldMessages().clear();

  // Lets a Wayland compositor match the window with the desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUILLMOOR_APP_ID));
  return application;
}

}  // namespace quillmoor
