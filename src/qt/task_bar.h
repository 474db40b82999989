// Keeping a window that has no owner out of the task bar.
#pragma once

class QWidget;

namespace quillmoor {

// Asks the window manager to leave the top-level window out of the task bar and the pager, for
// a window that has no owner window (no WM_TRANSIENT_FOR) and so would otherwise be listed
// there. On X11 this sets _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER on the
// window's _NET_WM_STATE, beside what it holds, which Qt keeps when it maps the window; call
// it each time before the window is shown, since a window manager drops the property when a
// window is hidden. Other window systems have no such request: there it does nothing.
void keepOutOfTaskBar(QWidget& window);

}  // namespace quillmoor
