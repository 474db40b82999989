// The desktop icons made at build time (tools/render_icon.cpp) against the drawing the window
// shows (programIconImage, from data/quillmoor.xpm): every hicolor size shows that picture, and
// the SVG, drawn by a real SVG renderer, gives back its pixels.
#include <QImage>
#include <QProcess>
#include <QTest>
#include <cmath>

#include "qt/icon.h"

namespace {

const QString kIconDir = QStringLiteral(QUILLMOOR_ICON_DIR "/hicolor");
const QString kName = QStringLiteral(QUILLMOOR_APP_ID);

QImage drawing() { return quillmoor::programIconImage().convertToFormat(QImage::Format_ARGB32); }

// The drawing at size x size, each pixel the average of the drawing's area it covers.
QImage areaAverage(const QImage& source, int size) {
  QImage result(size, size, QImage::Format_ARGB32);
  const double scale = static_cast<double>(source.width()) / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sums[3] = {0, 0, 0};
      double total = 0;
      for (int sy = 0; sy < source.height(); ++sy) {
        const double h = std::max(0.0, std::min(sy + 1.0, (y + 1) * scale) - std::max(double(sy), y * scale));
        if (h <= 0) continue;
        for (int sx = 0; sx < source.width(); ++sx) {
          const double w = std::max(0.0, std::min(sx + 1.0, (x + 1) * scale) - std::max(double(sx), x * scale));
          if (w <= 0) continue;
          const QRgb pixel = source.pixel(sx, sy);
          sums[0] += w * h * qRed(pixel);
          sums[1] += w * h * qGreen(pixel);
          sums[2] += w * h * qBlue(pixel);
          total += w * h;
        }
      }
      result.setPixel(x, y,
                      qRgb(int(std::lround(sums[0] / total)), int(std::lround(sums[1] / total)),
                           int(std::lround(sums[2] / total))));
    }
  }
  return result;
}

int channelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QImage renderSvg(const QStringList& sizeArguments) {
  QProcess renderer;
  renderer.start(QStringLiteral("rsvg-convert"),
                 sizeArguments + QStringList{QStringLiteral("%1/scalable/apps/%2.svg").arg(kIconDir, kName)});
  if (!renderer.waitForFinished(20000) || renderer.exitStatus() != QProcess::NormalExit || renderer.exitCode() != 0) {
    qWarning("rsvg-convert failed: %s", renderer.readAllStandardError().constData());
    return {};
  }
  return QImage::fromData(renderer.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class DesktopIconTests : public QObject {
  Q_OBJECT

 private slots:
  void everyPngSizeShowsTheDrawing_data();
  void everyPngSizeShowsTheDrawing();
  void theSvgGivesBackTheDrawingsPixels_data();
  void theSvgGivesBackTheDrawingsPixels();
};

void DesktopIconTests::everyPngSizeShowsTheDrawing_data() {
  QTest::addColumn<int>("size");
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
}

void DesktopIconTests::everyPngSizeShowsTheDrawing() {
  QFETCH(int, size);
  const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(kIconDir).arg(size).arg(kName);
  const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32);
  QVERIFY2(!icon.isNull(), qPrintable(path));
  QCOMPARE(icon.size(), QSize(size, size));
  const QImage picture = drawing();
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (qAlpha(icon.pixel(x, y)) != 255) QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not opaque").arg(x).arg(y)));
    }
  }
  if (size % picture.width() == 0) {
    // Whole multiples: each pixel of the drawing becomes a square of equal pixels.
    const int factor = size / picture.width();
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (icon.pixel(x, y) != picture.pixel(x / factor, y / factor)) {
          QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs from the drawing").arg(x).arg(y)));
        }
      }
    }
    return;
  }
  // Other sizes: each pixel the average of the drawing's area under it, but for rounding.
  const QImage expected = areaAverage(picture, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int difference = channelDifference(icon.pixel(x, y), expected.pixel(x, y));
      QVERIFY2(difference <= 2, qPrintable(QStringLiteral("pixel %1,%2 is %3 away").arg(x).arg(y).arg(difference)));
    }
  }
}

void DesktopIconTests::theSvgGivesBackTheDrawingsPixels_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("size");
  QTest::newRow("its own size") << QStringList{} << 32;
  QTest::newRow("256 x 256") << QStringList{QStringLiteral("-w"), QStringLiteral("256"), QStringLiteral("-h"),
                                            QStringLiteral("256")}
                             << 256;
}

void DesktopIconTests::theSvgGivesBackTheDrawingsPixels() {
  QFETCH(QStringList, arguments);
  QFETCH(int, size);
  const QImage rendered = renderSvg(arguments);
  QVERIFY(!rendered.isNull());
  QCOMPARE(rendered.size(), QSize(size, size));
  const QImage expected = drawing().scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QCOMPARE(rendered, expected);
}

QTEST_GUILESS_MAIN(DesktopIconTests)
#include "test_desktop_icons.moc"
