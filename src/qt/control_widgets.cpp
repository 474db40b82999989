#include "qt/control_widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "qt/accessible_widgets.h"
#include "qt/client_area.h"
#include "qt/drop_down_list.h"
#include "qt/press_on_enter_button.h"
#include "qt/qt_text.h"
#include "window_model/command_button.h"
#include "window_model/label.h"
#include "window_model/list_combo.h"
#include "window_model/text_box.h"
#include "window_model/window.h"

namespace quillmoor {

namespace {

// What the user types or pastes is fitted by the box's own rule (the model's fitUserEdit):
// text the program set stays whole, and what would pass the length the box allows the user is
// cut off where it was typed. Positions cross in characters.
// QLineEdit also asks the validator when the program sets a text, and takes the caret it gives
// back: while the binding sets the model's text (placeCaretAt), the caret goes straight to the
// model's caret. QLineEdit::setText would otherwise put it at the end of the text, telling a
// screen reader of a caret move, and the move back would tell of another; each box of the main
// window would tell of two for every record shown.
class MaxLengthValidator : public QValidator {
 public:
  MaxLengthValidator(const TextBox& box, QObject* parent) : QValidator(parent), m_box(box) {}

  State validate(QString& input, int& pos) const override {
    if (m_programCaret) {
      pos = std::min(*m_programCaret, static_cast<int>(input.size()));
      return Acceptable;
    }
    std::optional<TextBox::UserEdit> edit = m_box.fitUserEdit(fromQString(input), charactersBefore(input, pos));
    if (!edit) return Invalid;
    const QString fitted = toQString(edit->text);
    if (fitted != input) input = fitted;
    pos = static_cast<int>(utf16Index(input, edit->caret));
    return Acceptable;
  }

  // Sets the program's text in the edit field with the caret at `caret` (UTF-16 units).
  void setProgramText(QLineEdit& edit, const QString& text, int caret) {
    m_programCaret = caret;
    edit.setText(text);
    m_programCaret.reset();
  }

 private:
  const TextBox& m_box;
  std::optional<int> m_programCaret;
};

BoundWidget makeTextBox(TextBox& box, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setText(toQString(box.text()));
  auto* validator = new MaxLengthValidator(box, edit);
  edit->setValidator(validator);
  selectAfterFocusTold(*edit);
  // A text that stays the same tells a screen reader nothing; a new one, one change.
  const auto sync = [&box, edit, validator] {
    const QSignalBlocker blocker(edit);
    const UnheardChange unheard(*edit);
    const QString text = toQString(box.text());
    const auto start = static_cast<int>(utf16Index(text, box.selStart()));
    if (edit->text() != text) validator->setProgramText(*edit, text, start);
    if (box.selLength() > 0) {
      edit->setSelection(start, static_cast<int>(utf16Index(text, box.selStart() + box.selLength())) - start);
    } else {
      edit->setCursorPosition(start);
    }
  };
  // The one way typing and pasting reach the model.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [&box, edit, sync](const QString& text) {
    if (!box.userEdit(fromQString(text), charactersBefore(text, edit->cursorPosition()))) sync();
  });
  return {edit, [sync](Property property) {
            if (property == Property::Text || property == Property::Selection) sync();
          }};
}

BoundWidget makeListCombo(ListCombo& list, QWidget* parent) {
  QComboBox* combo = makeDropDownList(list.entries(), list.position(), parent);
  QObject::connect(combo, &QComboBox::activated, combo, [&list, combo](int index) {
    list.userPick(index);
    if (combo->currentIndex() != list.position()) {
      const QSignalBlocker blocker(combo);
      combo->setCurrentIndex(list.position());
    }
  });
  return {combo, [&list, combo](Property property) {
            if (property == Property::Entries) showNewEntries(*combo, list.position());
            if (property == Property::Position) {
              const QSignalBlocker blocker(combo);
              const UnheardChange unheard(*combo);
              combo->setCurrentIndex(list.position());
            }
          }};
}

BoundWidget makeButton(CommandButton& button, QWidget* parent) {
  auto* push = new PressOnEnterButton(toQString(button.caption()), parent);
  push->setAutoDefault(false);
  push->setDefault(false);
  if (!button.tooltip().empty()) push->setToolTip(toQString(button.tooltip()));
  QObject::connect(push, &QPushButton::clicked, push, [&button] { button.userPress(); });
  return {push, {}};
}

BoundWidget makeLabel(const Label& label, QWidget* parent) {
  auto* text = new QLabel(toQString(label.caption()), parent);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setAutoFillBackground(true);  // opaque, so a caption breaks the frame it titles
  return {text, {}};
}

BoundWidget makeWidget(Control& control, QWidget* parent, const WidgetFactory& extra) {
  switch (control.kind()) {
    case ControlKind::TextBox:
      return makeTextBox(static_cast<TextBox&>(control), parent);
    case ControlKind::ListCombo:
      return makeListCombo(static_cast<ListCombo&>(control), parent);
    case ControlKind::CommandButton:
      return makeButton(static_cast<CommandButton&>(control), parent);
    case ControlKind::Label:
      return makeLabel(static_cast<Label&>(control), parent);
    default:
      return extra ? extra(control, parent) : BoundWidget{};
  }
}

// What a screen reader reads for the control: the name and description the model gives (a
// drop-down list has no name of its own: Qt reads its current entry as its name).
void describe(const Control& control, QWidget* widget) {
  if (!control.accessibleName().empty()) widget->setAccessibleName(toQString(control.accessibleName()));
  if (!control.accessibleDescription().empty()) {
    widget->setAccessibleDescription(toQString(control.accessibleDescription()));
  }
}

}  // namespace

ControlWidgets::ControlWidgets(Window& window, ClientArea* client, const WidgetFactory& extra)
    : m_window(window), m_client(client) {
  for (Control* control : window.controls()) {
    const Twips& place = control->place();
    const QRect geometry(pixels(place.left), pixels(place.top), pixels(place.width), pixels(place.height));
    if (control->kind() == ControlKind::Rectangle) {
      client->addOutline(geometry);
      continue;
    }
    auto [widget, observe] = makeWidget(*control, client, extra);
    if (widget == nullptr) continue;
    widget->setObjectName(toQString(control->name()));
    widget->setGeometry(geometry);
    widget->setEnabled(control->enabled());
    describe(*control, widget);
    control->setObserver([control, widget, observe = std::move(observe)](Property property) {
      if (property == Property::Enabled) widget->setEnabled(control->enabled());
      if (observe) observe(property);
    });
    m_widgets.emplace_back(control, widget);
  }
  // The label that titles a control is its buddy: Qt reads it as the control's label and the
  // label as titling the control (labelled-by and label-for).
  for (const auto& [control, widget] : m_widgets) {
    if (control->labelledBy() == nullptr) continue;
    if (auto* caption = qobject_cast<QLabel*>(widgetFor(*control->labelledBy()))) caption->setBuddy(widget);
  }
  QWidget* previous = nullptr;
  for (Control* control : window.focusOrder()) {
    QWidget* widget = widgetFor(*control);
    if (widget == nullptr) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  // The window's focus widget, which it keeps while another window is active.
  QObject::connect(qApp, &QApplication::focusChanged, client, [this] {
    m_window.focusSeen(controlFor(m_client->window()->focusWidget()));
  });
  window.focusObserver = [this](Control& control) {
    if (QWidget* widget = widgetFor(control)) widget->setFocus(Qt::OtherFocusReason);
  };
}

ControlWidgets::~ControlWidgets() { detach(); }

void ControlWidgets::detach() {
  if (!m_attached) return;  // the window may be gone by now
  m_attached = false;
  m_window.focusObserver = {};
  QObject::disconnect(qApp, &QApplication::focusChanged, m_client, nullptr);
  for (auto& [control, widget] : m_widgets) {
    control->setObserver({});
    widget->blockSignals(true);
  }
  m_widgets.clear();
}

Control* ControlWidgets::controlFor(const QWidget* widget) const {
  for (const auto& [model, shown] : m_widgets) {
    if (shown == widget) return model;
  }
  return nullptr;
}

QWidget* ControlWidgets::widgetFor(const Control& control) const {
  for (const auto& [model, widget] : m_widgets) {
    if (model == &control) return widget;
  }
  return nullptr;
}

namespace {

// A caption and the room it has at its designed place, in pixels.
struct Caption {
  QString text;
  int width;
  int height;
};

std::vector<Caption> captionsOf(const Window& window) {
  std::vector<Caption> captions;
  for (const Control* control : window.controls()) {
    const int height = pixels(control->place().height);
    if (control->kind() == ControlKind::Label) {
      captions.push_back(
          {toQString(static_cast<const Label*>(control)->caption()), pixels(control->place().width), height});
    } else if (control->kind() == ControlKind::CommandButton) {
      // The button's frame takes 8 pixels of its width.
      captions.push_back({toQString(static_cast<const CommandButton*>(control)->caption()),
                          pixels(control->place().width) - 8, height});
    }
  }
  return captions;
}

bool allFit(const std::vector<Caption>& captions, const QFont& font) {
  const QFontMetrics metrics(font);
  for (const Caption& caption : captions) {
    if (metrics.horizontalAdvance(caption.text) > caption.width || metrics.height() > caption.height) return false;
  }
  return true;
}

}  // namespace

QFont fittingFont(const Window& window, const QFont& base) {
  const std::vector<Caption> captions = captionsOf(window);
  // A window is made again after each close; its captions and places never change.
  static QHash<QString, QFont> fitted;
  QString key = base.key();
  for (const Caption& caption : captions) {
    key += QLatin1Char('\n') + caption.text + QLatin1Char('\t') + QString::number(caption.width) + QLatin1Char('x') +
           QString::number(caption.height);
  }
  if (const auto found = fitted.constFind(key); found != fitted.constEnd()) return *found;

  // Each size measured costs the loading of a font of that size. Unhinted advances (fractional
  // widths) grow in proportion to the size, to well under a pixel, so the widths measured once
  // in the base font, whose font the widgets load anyway, rule out at once a size at which a
  // caption would be more than two pixels too wide; any other size is measured.
  // (Hinted advances are whole pixels, so one fractional width tells them apart.)
  const QFontMetricsF baseMetrics(base);
  std::vector<qreal> baseWidths;
  bool fractional = false;
  for (const Caption& caption : captions) {
    baseWidths.push_back(baseMetrics.horizontalAdvance(caption.text));
    fractional = fractional || baseWidths.back() != std::floor(baseWidths.back());
  }
  const bool proportional = fractional && base.pointSizeF() > 0;
  const auto clearlyTooWide = [&](double points) {
    if (!proportional) return false;
    for (std::size_t i = 0; i < captions.size(); ++i) {
      if (baseWidths[i] * points / base.pointSizeF() > captions[i].width + 2.0) return true;
    }
    return false;
  };

  // The largest size from 8 points down to 6, in half points, at which every caption fits.
  QFont font = base;
  for (double points = 8.0; points >= 6.0; points -= 0.5) {
    font.setPointSizeF(points);
    if (!clearlyTooWide(points) && allFit(captions, font)) break;
  }
  fitted.insert(key, font);
  return font;
}

}  // namespace quillmoor
