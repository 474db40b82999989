/*
 * Holds the range check that list setters share, and the enabled switch, which stores the new
 * state before it notifies.
 */
#include "window_model/control.h"

namespace quillmoor {

void checkPosition(const std::string& controlName, const char* what, int position, std::size_t count) {
  // With a count of 0, only -1 passes.
  if (position != -1 && !isEntry(position, count)) {
    throw PositionError(controlName + ": no " + what + " at position " + std::to_string(position));
  }
}

Control::Control(std::string name, ControlKind kind, Twips place)
    : m_name(std::move(name)), m_kind(kind), m_place(place) {}

void Control::setEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  notify(Property::Enabled);
}

}  // namespace quillmoor
