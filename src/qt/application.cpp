#include "qt/application.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program_directory.h"
#include "qt/qt_text.h"
#include "qt/qt_translations.h"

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

// Reads the system's font configuration on a thread of its own while the display is opened.
// Qt reads it when the first text is measured, which the main window needs before it can be
// shown (its menu bar's height, the captions' font); reading it is most of the font work of
// the start, and opening the display mostly waits for the window system. Qt's own read then
// finds it done: the library makes its one configuration once, whichever thread asks first.
// The thread runs on another processor than the program: a new thread starts on the
// processor of its creator, where the two would only take turns. With one processor, or when
// no thread can be made, Qt reads the configuration itself, as it does without this.
class FontConfigurationReader {
 public:
  FontConfigurationReader() {
    cpu_set_t others;
    const int here = sched_getcpu();
    if (here < 0 || sched_getaffinity(0, sizeof others, &others) != 0) return;
    CPU_CLR(here, &others);
    if (CPU_COUNT(&others) == 0) return;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    if (pthread_attr_setaffinity_np(&attributes, sizeof others, &others) == 0) {
      m_running = pthread_create(&m_thread, &attributes, &read, nullptr) == 0;
    }
    pthread_attr_destroy(&attributes);
  }
  ~FontConfigurationReader() {
    if (m_running) pthread_join(m_thread, nullptr);
  }
  FontConfigurationReader(const FontConfigurationReader&) = delete;
  FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

 private:
  static void* read(void*) {
    FcInit();
    return nullptr;
  }

  pthread_t m_thread{};
  bool m_running = false;
};

}  // namespace

std::unique_ptr<QApplication> openDisplay() {
  if (const std::optional<std::string> reason = missingDisplay(environmentValue)) noDisplay(*reason);

  // QApplication keeps these for its whole life.
  static int argumentCount = 1;
  static char name[] = "quillmoor";
  static char* arguments[] = {name, nullptr};

  const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
  std::unique_ptr<QApplication> application;
  {
    const FontConfigurationReader fonts;
    application = std::make_unique<QApplication>(argumentCount, arguments);
  }
  qInstallMessageHandler(previous);
  for (const HeldMessage& message : heldMessages()) {
    const QByteArray category = message.category.toUtf8();
    const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? nullptr : category.constData());
    qt_message_output(message.type, context, message.text);
  }
  heldMessages().clear();

  // Before any window is made: Qt's standard buttons and menus in the user's language.
  installQtTranslations(*application, QLocale::system());
  // Lets a Wayland compositor match the window with the desktop entry and its icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(QUILLMOOR_APP_ID));
  return application;
}

}  // namespace quillmoor
