/*
 * Keeps a window's visibility and focus, storing each change before telling the optional observer
 * so that one reading the window back sees the new value, and finds controls by focus order or
 * name.
 */
#include "window_model/window.h"

namespace quillmoor {

Window::Window(std::string name, std::string caption, int clientWidth, int clientHeight)
    : m_name(std::move(name)),
      m_caption(std::move(caption)),
      m_clientWidth(clientWidth),
      m_clientHeight(clientHeight) {}

void Window::show() {
  // No check for a window already shown: a repeated show must still reach the observer, to bring
  // it to the front.
  m_visible = true;
  if (visibilityObserver) visibilityObserver(true);
}

void Window::hide() {
  if (!m_visible) return;
  m_visible = false;
  if (visibilityObserver) visibilityObserver(false);
}

void Window::setFocus(Control& control) {
  m_focused = &control;
  if (focusObserver) focusObserver(control);
}

Control* Window::nextToTakeFocus(const Control* after) const {
  const auto count = m_focusOrder.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (m_focusOrder[i] == after) start = i + 1;
  }
  for (std::size_t step = 0; step < count; ++step) {
    // With `after` the last of three, start is 3 and the modulus goes round to index 0.
    Control* control = m_focusOrder[(start + step) % count];
    if (control->enabled()) return control;
  }
  return nullptr;
}

Control* Window::find(std::string_view name) const {
  for (Control* control : m_controls) {
    if (control->name() == name) return control;
  }
  for (MenuItem* menu : m_menuBar) {
    if (menu->name() == name) return menu;
    for (MenuItem* item : menu->items) {
      if (item->name() == name) return item;
    }
  }
  return nullptr;
}

}  // namespace quillmoor
