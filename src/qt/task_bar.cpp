/*
 * Adds two atoms to a window's _NET_WM_STATE property over Qt's own X connection. It reads the
 * atoms the property holds, appends whichever of the two are missing and writes the whole list
 * back. On another platform, or when an atom cannot be had, it returns without touching the
 * property.
 */
#include "qt/task_bar.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace quillmoor {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, so they need free() and not
// delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

// Waits for the server's answer, one round trip for each name. The 0 asks the server to create an
// atom it does not know yet, so XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

void keepOutOfTaskBar(QWidget& window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());  // makes the window-system window
  const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
  const xcb_atom_t wanted[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                               internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (state == XCB_ATOM_NONE || wanted[0] == XCB_ATOM_NONE || wanted[1] == XCB_ATOM_NONE) return;

  std::vector<xcb_atom_t> atoms;
  // The length is counted in 32-bit units, so up to 1024 atoms are read.
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
  const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(connection, cookie, nullptr));
  // A property that is not set comes back with format 0, and the list then starts empty.
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value's length is in bytes: 12 bytes at 4 for each atom give 3 atoms.
    atoms.assign(held, held + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t));
  }
  for (const xcb_atom_t atom : wanted) {
    // Repeated calls add no duplicates: if the property already holds the task bar atom, only the
    // pager's is appended.
    if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
  }
  // Replacing discards the old value, which is why the atoms read above are written again.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(atoms.size()), atoms.data());
  // xcb only buffers the request until it is flushed.
  xcb_flush(connection);
}

}  // namespace quillmoor
