#include "qt/client_area.h"

#include <QFrame>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace quillmoor {

void ClientArea::addOutline(const QRect& place) {
  m_outlines.append(place);
  update(place);
}

void ClientArea::paintEvent(QPaintEvent* /*event*/) {
  if (m_outlines.isEmpty()) return;
  QPainter painter(this);
  // The frame a QFrame of shape Box, shadow Plain and line width 1 draws through the style.
  QStyleOptionFrame option;
  option.initFrom(this);
  option.frameShape = QFrame::Box;
  option.lineWidth = 1;
  option.midLineWidth = 0;
  for (const QRect& outline : m_outlines) {
    option.rect = outline;
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
  }
}

}  // namespace quillmoor
