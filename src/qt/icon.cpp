#include "qt/icon.h"

#include <QPixmap>

namespace quillmoor {

namespace {

// The 16 standard colours, in their usual order.
constexpr QRgb kPalette[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                               0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                               0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

enum Colour { Black = 0, Maroon = 1, Navy = 4, Silver = 7, Grey = 8, Yellow = 11, Blue = 12, White = 15 };

}  // namespace

QImage programIconImage() {
  QImage image(32, 32, QImage::Format_Indexed8);
  image.setColorCount(16);
  for (int i = 0; i < 16; ++i) image.setColor(i, kPalette[i]);
  image.fill(White);
  // A page with a grid of record cells, and a quill across it.
  for (int y = 3; y < 29; ++y) {
    for (int x = 4; x < 24; ++x) {
      const bool edge = x == 4 || x == 23 || y == 3 || y == 28;
      const bool grid = (y - 3) % 5 == 0 || (x - 4) % 5 == 0;
      image.setPixel(x, y, edge ? Black : grid ? Silver : White);
    }
  }
  for (int i = 0; i < 22; ++i) {
    const int x = 8 + i;
    const int y = 29 - i;
    if (x > 31 || y < 0) break;
    image.setPixel(x, y, i < 4 ? Black : Navy);
    if (i >= 6) {
      for (int w = 1; w <= (i < 16 ? 3 : 2); ++w) {
        if (y - w >= 0) image.setPixel(x, y - w, i % 3 == 0 ? Blue : Yellow);
      }
    }
  }
  image.setPixel(7, 30, Maroon);
  image.setPixel(9, 28, Grey);
  return image;
}

QIcon programIcon() {
  static const QIcon icon(QPixmap::fromImage(programIconImage()));
  return icon;
}

}  // namespace quillmoor
