// The windows as an X11 window manager sees them, on a real X server (run under xvfb-run): no
// window has an owner (WM_TRANSIENT_FOR), the GoTo dialog asks to stay out of the task bar and
// the pager before every showing, and no window asks to be modal.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/program_directory.h"
#include "fixtures.h"
#include "navigation/go_to_dialog.h"
#include "running_editor.h"
#include "window_test_support.h"

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

xcb_connection_t* connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
      connection(), xcb_intern_atom(connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The property's 32-bit values as the X server holds them; nothing when it is not set.
std::vector<std::uint32_t> windowProperty(QWidget& window, xcb_atom_t name) {
  const auto id = static_cast<xcb_window_t>(window.winId());
  const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
      connection(), xcb_get_property(connection(), 0, id, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

bool holds(const std::vector<std::uint32_t>& values, xcb_atom_t value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

class X11WindowTests : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server (xvfb-run)");
  }
  void noWindowHasAnOwnerAndOnlyGoToStaysOutOfTheTaskBar();
};

void X11WindowTests::noWindowHasAnOwnerAndOnlyGoToStaysOutOfTheTaskBar() {
  TempDir dir;
  RunningEditor editor(runningProgramDirectory());
  const DialogViews views = loadAndShowBothDialogs(editor, dir.path());
  QWidget& main = editor.main();
  QWidget& goTo = *views.goTo;
  QWidget& openRom = *views.openRom;
  const xcb_atom_t transientFor = XCB_ATOM_WM_TRANSIENT_FOR;
  const xcb_atom_t state = atom("_NET_WM_STATE");
  const xcb_atom_t skipTaskBar = atom("_NET_WM_STATE_SKIP_TASKBAR");
  const xcb_atom_t skipPager = atom("_NET_WM_STATE_SKIP_PAGER");
  const xcb_atom_t modal = atom("_NET_WM_STATE_MODAL");

  for (QWidget* window : {&main, &goTo, &openRom}) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QByteArray name = window->objectName().toUtf8();
    QVERIFY2(windowProperty(*window, transientFor).empty(), name);
    QVERIFY2(!holds(windowProperty(*window, state), modal), name);
    const bool outOfTaskBar = window == &goTo;
    QCOMPARE(name + (holds(windowProperty(*window, state), skipTaskBar) ? " skips" : " is in") + " the task bar",
             name + (outOfTaskBar ? " skips" : " is in") + " the task bar");
    QCOMPARE(holds(windowProperty(*window, state), skipPager), outOfTaskBar);
  }

  // Hidden after a search and shown again: a window manager drops _NET_WM_STATE from a hidden
  // window, and the dialog asks again. (No window manager runs here; the property is dropped
  // by hand.)
  editor.program.goToDialog()->hide();
  QTRY_VERIFY(!goTo.isVisible());
  xcb_delete_property(connection(), static_cast<xcb_window_t>(goTo.winId()), state);
  xcb_flush(connection());
  editor.program.showGoToDialog();
  QVERIFY(QTest::qWaitForWindowExposed(&goTo));
  QVERIFY(holds(windowProperty(goTo, state), skipTaskBar));
  QVERIFY(holds(windowProperty(goTo, state), skipPager));
  QVERIFY(windowProperty(goTo, transientFor).empty());
}

QTEST_MAIN(X11WindowTests)
#include "test_x11_windows.moc"
