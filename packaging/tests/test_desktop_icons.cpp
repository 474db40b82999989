// The desktop icons made at build time from their drawings (data/icons): every hicolor size is
// its size with transparent corners, the small sizes keep the page's edges on their pixel
// grid, and the large ones and the scalable one hold detail finer than a small picture
// scaled up.
#include <QImage>
#include <QProcess>
#include <QTest>

namespace {

const QString kIconDir = QStringLiteral(QUILLMOOR_ICON_DIR "/hicolor");
const QString kName = QStringLiteral(QUILLMOOR_APP_ID);

QImage installedPng(int size) {
  return QImage(QStringLiteral("%1/%2x%2/apps/%3.png").arg(kIconDir).arg(size).arg(kName))
      .convertToFormat(QImage::Format_ARGB32);
}

// The scalable icon as a real SVG renderer draws it at size x size.
QImage renderedSvg(int size) {
  QProcess renderer;
  renderer.start(QStringLiteral("rsvg-convert"),
                 {QStringLiteral("--width=%1").arg(size), QStringLiteral("--height=%1").arg(size),
                  QStringLiteral("%1/scalable/apps/%2.svg").arg(kIconDir, kName)});
  if (!renderer.waitForFinished(20000) || renderer.exitStatus() != QProcess::NormalExit || renderer.exitCode() != 0) {
    qWarning("rsvg-convert failed: %s", renderer.readAllStandardError().constData());
    return {};
  }
  return QImage::fromData(renderer.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_ARGB32);
}

// The first pixel that is not fully transparent in the icon's middle row, from the left edge.
QRgb firstPainted(const QImage& icon) {
  const int y = icon.height() / 2;
  for (int x = 0; x < icon.width(); ++x) {
    if (qAlpha(icon.pixel(x, y)) != 0) return icon.pixel(x, y);
  }
  return 0;
}

// Whether the icon is a smaller picture scaled up: every block of factor x factor pixels one
// colour.
bool madeOfBlocks(const QImage& icon, int factor) {
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      if (icon.pixel(x, y) != icon.pixel(x - x % factor, y - y % factor)) return false;
    }
  }
  return true;
}

}  // namespace

class DesktopIconTests : public QObject {
  Q_OBJECT

 private slots:
  void everySizeIsItsSizeWithTransparentCorners_data();
  void everySizeIsItsSizeWithTransparentCorners();
  void theSmallSizesKeepThePageOnTheirPixelGrid_data();
  void theSmallSizesKeepThePageOnTheirPixelGrid();
  void theLargeSizesAreNoSmallPictureScaledUp();
};

void DesktopIconTests::everySizeIsItsSizeWithTransparentCorners_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<bool>("scalable");
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size << false;
  QTest::newRow("scalable, drawn at 512 x 512") << 512 << true;
}

void DesktopIconTests::everySizeIsItsSizeWithTransparentCorners() {
  QFETCH(int, size);
  QFETCH(bool, scalable);
  const QImage icon = scalable ? renderedSvg(size) : installedPng(size);
  QVERIFY(!icon.isNull());
  QCOMPARE(icon.size(), QSize(size, size));
  // A corner is the triangle of the pixels less than an eighth of the size away along both edges.
  const int reach = std::max(2, size / 8);
  for (int y = 0; y < reach; ++y) {
    for (int x = 0; x + y < reach; ++x) {
      for (const QPoint corner :
           {QPoint(x, y), QPoint(size - 1 - x, y), QPoint(x, size - 1 - y), QPoint(size - 1 - x, size - 1 - y)}) {
        QVERIFY2(qAlpha(icon.pixel(corner)) == 0,
                 qPrintable(QStringLiteral("pixel %1,%2 is not transparent").arg(corner.x()).arg(corner.y())));
      }
    }
  }
  // ... and the picture is there: the page at the middle, opaque, and a good part of the icon.
  QCOMPARE(qAlpha(icon.pixel(size / 2 - size / 8, size / 2)), 255);
  int opaque = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) opaque += qAlpha(icon.pixel(x, y)) == 255 ? 1 : 0;
  }
  QVERIFY2(opaque > size * size / 3, qPrintable(QString::number(opaque)));
}

void DesktopIconTests::theSmallSizesKeepThePageOnTheirPixelGrid_data() {
  QTest::addColumn<int>("size");
  for (const int size : {16, 22, 24, 32}) QTest::addRow("%dx%d", size, size) << size;
}

void DesktopIconTests::theSmallSizesKeepThePageOnTheirPixelGrid() {
  QFETCH(int, size);
  const QImage icon = installedPng(size);
  QCOMPARE(icon.size(), QSize(size, size));
  // The page's left edge is a whole pixel, fully opaque, where the scalable drawing shrunk to
  // the size would smear it over two.
  QCOMPARE(qAlpha(firstPainted(icon)), 255);
  QVERIFY(qAlpha(firstPainted(renderedSvg(size))) != 255);
  QVERIFY(icon != renderedSvg(size));
}

void DesktopIconTests::theLargeSizesAreNoSmallPictureScaledUp() {
  for (const int size : {64, 128, 256}) {
    const QImage icon = installedPng(size);
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY2(!madeOfBlocks(icon, size / 32), qPrintable(QString::number(size)));
  }
}

QTEST_GUILESS_MAIN(DesktopIconTests)
#include "test_desktop_icons.moc"
