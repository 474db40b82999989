// quillmoor_render_icon OUTPUT_DIR ICON_NAME: the program's icon for desktops, made from its one
// drawing (data/quillmoor.xpm, the window icon's too):
//   OUTPUT_DIR/hicolor/<n>x<n>/apps/ICON_NAME.png for n = 16, 22, 24, 32, 48, 64, 128, 256
//   OUTPUT_DIR/hicolor/scalable/apps/ICON_NAME.svg, one rectangle per run of equal pixels in a row
// Sizes that are whole multiples of 32 repeat each pixel, so the picture keeps its hard edges;
// in the others each pixel is the average of the drawing's area that it covers.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>
#include <cstdio>

namespace {

#include "quillmoor.xpm"

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QImage iconAt(const QImage& drawing, int size) {
  const int width = drawing.width();
  if (size % width == 0) return drawing.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // Each pixel repeated `size` times each way, then shrunk by the whole factor `width`: every
  // icon pixel is then the average of exactly the drawing's area under it.
  const QImage repeated = drawing.scaled(size * width, size * width, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return repeated.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString svgOf(const QImage& drawing) {
  QString svg;
  QTextStream out(&svg);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << drawing.width() << "\" height=\"" << drawing.height()
      << "\" viewBox=\"0 0 " << drawing.width() << ' ' << drawing.height() << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < drawing.height(); ++y) {
    int x = 0;
    while (x < drawing.width()) {
      const QRgb colour = drawing.pixel(x, y);
      int end = x + 1;
      while (end < drawing.width() && drawing.pixel(end, y) == colour) ++end;
      if (qAlpha(colour) != 0) {
        out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
            << QColor(colour).name() << "\"/>\n";
      }
      x = end;
    }
  }
  out << "</svg>\n";
  return svg;
}

bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quillmoor_render_icon OUTPUT_DIR ICON_NAME\n");
    return 2;
  }
  const QString outputDir = QString::fromLocal8Bit(argv[1]);
  const QString iconName = QString::fromLocal8Bit(argv[2]);
  const QImage drawing = QImage(quillmoor_xpm).convertToFormat(QImage::Format_ARGB32);
  if (drawing.isNull()) {
    std::fprintf(stderr, "quillmoor_render_icon: the icon's drawing cannot be read\n");
    return 1;
  }

  for (const int size : kSizes) {
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(outputDir).arg(size);
    const QString path = dir + QLatin1Char('/') + iconName + QStringLiteral(".png");
    if (!QDir().mkpath(dir) || !iconAt(drawing, size).save(path, "PNG")) {
      std::fprintf(stderr, "quillmoor_render_icon: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  const QString dir = outputDir + QStringLiteral("/hicolor/scalable/apps");
  const QString path = dir + QLatin1Char('/') + iconName + QStringLiteral(".svg");
  if (!QDir().mkpath(dir) || !write(path, svgOf(drawing).toUtf8())) {
    std::fprintf(stderr, "quillmoor_render_icon: cannot write %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}
