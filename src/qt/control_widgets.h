// One widget per control of the window model. Each widget mirrors its control through the
// control's observer and hands the user's input to the control's user entry points.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class QFont;
class QWidget;

namespace quillmoor {

class ClientArea;
class Control;
class Window;

enum class Property;

// A control's widget, and what the widget does when its control tells of a change (the
// enabled state is mirrored for every kind).
struct BoundWidget {
  QWidget* widget = nullptr;
  std::function<void(Property)> observe;
};

// Makes the widget for a control kind the binding does not know by itself (the Open ROM
// dialog's lists), or returns no widget.
using WidgetFactory = std::function<BoundWidget(Control& control, QWidget* parent)>;

// The widgets of one window's controls, inside its client area.
class ControlWidgets {
 public:
  // Makes a widget, named as its control and placed at its twips place, for every control, with
  // the accessible name, description and labelling caption the model gives; sets the focus
  // order. A rectangle is an outline that the client area draws, not a widget. The window's
  // focus follows the widgets' (Window::focusSeen), and the program's Window::setFocus puts
  // the focus on the control's widget.
  ControlWidgets(Window& window, ClientArea* client, const WidgetFactory& extra = {});
  ~ControlWidgets();
  ControlWidgets(const ControlWidgets&) = delete;
  ControlWidgets& operator=(const ControlWidgets&) = delete;

  // Stops mirroring: clears every observer and blocks every widget's signals. Called before the
  // model goes away.
  void detach();

  QWidget* widgetFor(const Control& control) const;

 private:
  Control* controlFor(const QWidget* widget) const;

  Window& m_window;
  QWidget* m_client;
  bool m_attached = true;
  std::vector<std::pair<Control*, QWidget*>> m_widgets;
};

// Pixels from twips at the design's 15 twips a pixel.
constexpr int pixels(int twips) { return twips / 15; }

// A font in which every caption of the window shows whole at its designed place.
QFont fittingFont(const Window& window, const QFont& base);

}  // namespace quillmoor
