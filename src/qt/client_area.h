// A window's client area: the parent of its controls' widgets, which draws the rectangles'
// outlines under them.
#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

namespace quillmoor {

class ClientArea : public QWidget {
 public:
  using QWidget::QWidget;

  // Draws a rectangle's outline, as a plain one-pixel box frame in the window-text colour, at
  // `place` (in the client area's pixels). An outline is paint only: no widget, so nothing
  // that a screen reader or the focus meets.
  void addOutline(const QRect& place);
  const QList<QRect>& outlines() const { return m_outlines; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<QRect> m_outlines;
};

}  // namespace quillmoor
