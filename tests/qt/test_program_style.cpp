// The program's look on real widgets: the application's style, the menu bar's extension button
// that takes its icon only when first shown, and the font in which a window's captions fit.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "app/program_directory.h"
#include "editor/main_window.h"
#include "navigation/go_to_dialog.h"
#include "qt/control_widgets.h"
#include "qt/program_style.h"
#include "running_editor.h"
#include "window_model/command_button.h"
#include "window_model/label.h"

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

// The font in which the window's captions fit, found the plain way: every size from 8 points
// down to 6, in half points, measured, the first at which every caption fits (6 if none).
double largestFittingSize(const Window& window, QFont font) {
  for (double points = 8.0; points >= 6.0; points -= 0.5) {
    font.setPointSizeF(points);
    const QFontMetrics metrics(font);
    bool fits = true;
    for (const Control* control : window.controls()) {
      int room = pixels(control->place().width);
      QString caption;
      if (control->kind() == ControlKind::Label) {
        caption = QString::fromStdString(static_cast<const Label*>(control)->caption());
      } else if (control->kind() == ControlKind::CommandButton) {
        caption = QString::fromStdString(static_cast<const CommandButton*>(control)->caption());
        room -= 8;
      } else {
        continue;
      }
      fits = fits && metrics.horizontalAdvance(caption) <= room && metrics.height() <= pixels(control->place().height);
    }
    if (fits) return points;
  }
  return 6.0;
}

QImage pixels16(const QIcon& icon) {
  return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class ProgramStyleTests : public QObject {
  Q_OBJECT

 private slots:
  void everyComboBoxListDropsBelow();
  void theMenuBarExtensionTakesTheStylesIconWhenFirstShown();
  void theFittingFontIsTheLargestSizeAtWhichEveryCaptionFits_data();
  void theFittingFontIsTheLargestSizeAtWhichEveryCaptionFits();
};

void ProgramStyleTests::everyComboBoxListDropsBelow() {
  RunningEditor editor(runningProgramDirectory());
  QVERIFY(dynamic_cast<ProgramStyle*>(QApplication::style()) != nullptr);
  // Made once: a second editor keeps the style, and so do its widgets.
  QStyle* style = QApplication::style();
  RunningEditor second(runningProgramDirectory());
  QCOMPARE(QApplication::style(), style);
  QComboBox plain;
  QCOMPARE(plain.style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, &plain), 0);
}

void ProgramStyleTests::theMenuBarExtensionTakesTheStylesIconWhenFirstShown() {
  RunningEditor editor(runningProgramDirectory());
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  QMenuBar* bar = static_cast<QMainWindow&>(editor.main()).menuBar();
  const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
  QCOMPARE(buttons.size(), 1);
  QToolButton* extension = buttons.front();
  // The menus fit, so the button is hidden, and its icon has not been read.
  QVERIFY(!extension->isVisible());
  QVERIFY(extension->icon().isNull());

  // Too narrow for its menus, the menu bar shows the button, with the style's icon.
  editor.main().setFixedSize(40, editor.main().height());
  QTRY_VERIFY(extension->isVisible());
  const QIcon styles = bar->style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, bar);
  QVERIFY(!styles.isNull());
  QCOMPARE(pixels16(extension->icon()), pixels16(styles));
}

void ProgramStyleTests::theFittingFontIsTheLargestSizeAtWhichEveryCaptionFits_data() {
  QTest::addColumn<QFont>("base");
  QTest::newRow("the application's font") << QApplication::font();
  QTest::newRow("a larger font, 12 points") << QFont(QStringLiteral("DejaVu Sans"), 12);
  QTest::newRow("a smaller font, 6 points") << QFont(QStringLiteral("DejaVu Sans"), 6);
  QTest::newRow("bold") << QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
  QTest::newRow("a serif font") << QFont(QStringLiteral("DejaVu Serif"), 10);
  QTest::newRow("a fixed-width font") << QFont(QStringLiteral("DejaVu Sans Mono"), 10);
  QFont hinted(QStringLiteral("DejaVu Sans"), 9);
  hinted.setHintingPreference(QFont::PreferFullHinting);
  QTest::newRow("fully hinted, whole-pixel widths") << hinted;
  QFont inPixels(QStringLiteral("DejaVu Sans"));
  inPixels.setPixelSize(13);
  QTest::newRow("sized in pixels, no point size") << inPixels;
}

void ProgramStyleTests::theFittingFontIsTheLargestSizeAtWhichEveryCaptionFits() {
  QFETCH(QFont, base);
  const MainWindow main;
  const GoToDialog goTo;
  for (const Window* window : {static_cast<const Window*>(&main), static_cast<const Window*>(&goTo)}) {
    const QFont fitted = fittingFont(*window, base);
    QCOMPARE(fitted.pointSizeF(), largestFittingSize(*window, base));
    QCOMPARE(fitted.family(), base.family());
    QCOMPARE(fitted.weight(), base.weight());
    // Asked again, for a window made again, the same font.
    QCOMPARE(fittingFont(*window, base), fitted);
  }
}

QTEST_MAIN(ProgramStyleTests)
#include "test_program_style.moc"
