/*
 * Builds the icon from XPM data compiled into the program.
 */
#include "qt/icon.h"

#include <QPixmap>

namespace quillmoor {

namespace {

#include "quillmoor.xpm"

}  // namespace

QImage programIconImage() { return QImage(quillmoor_xpm); }

QIcon programIcon() {
  // Made on the first call, since a QPixmap needs the application object to exist.
  static const QIcon icon(QPixmap::fromImage(programIconImage()));
  return icon;
}

}  // namespace quillmoor
