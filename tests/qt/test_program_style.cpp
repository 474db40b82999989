// The program's look on real widgets: every drop-down list drops below its box, the menu bar's
// extension button takes its icon only when first shown, and every caption shows whole in the
// largest font that lets it.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include "app/program_directory.h"
#include "editor/main_window.h"
#include "fixtures.h"
#include "navigation/go_to_dialog.h"
#include "qt/control_widgets.h"
#include "qt/program_style.h"
#include "running_editor.h"
#include "window_model/command_button.h"
#include "window_model/label.h"

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

// Whether the widget's caption shows whole in the font: a label's text within the label, a
// button's within what the style needs around it, at the place the widget has.
bool showsWhole(const QWidget& widget, const QFont& font) {
  // Measured in the font passed in, not the widget's own, so a size can be tried without changing
  // the widget.
  const QFontMetrics metrics(font);
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    return metrics.horizontalAdvance(label->text()) <= label->contentsRect().width() &&
           metrics.height() <= label->contentsRect().height();
  }
  // captioned() returns just labels and push buttons, so what is not a label is a button here; any
  // other widget would give a null pointer that the next lines dereference.
  const auto* button = qobject_cast<const QPushButton*>(&widget);
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QSize text(metrics.horizontalAdvance(button->text()), metrics.height());
  // The style adds its frame and margins to the bare text size, so the width is compared with the
  // whole button. The height is checked for the text alone.
  const QSize needed = button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button);
  return needed.width() <= button->width() && text.height() <= button->contentsRect().height();
}

// The window's labels and buttons, each with a caption.
std::vector<QWidget*> captioned(QWidget& window) {
  // Labels come before buttons, and the first entry supplies the font that the others are compared
  // with.
  std::vector<QWidget*> widgets;
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) widgets.push_back(label);
  }
  for (QPushButton* button : window.findChildren<QPushButton*>()) widgets.push_back(button);
  return widgets;
}

// QIcon has no equality operator, so icons are compared as images of one requested size and one
// pixel format.
QImage pixels16(const QIcon& icon) {
  return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// Each test builds its own RunningEditor. QtTest calls the _data slot first, then runs the test of
// the same name once for each row.
class ProgramStyleTests : public QObject {
  Q_OBJECT

 private slots:
  void everyComboBoxListDropsBelowIt();
  void theMenuBarExtensionTakesTheStylesIconWhenFirstShown();
  void theFittingFontIsTheLargestSizeAtWhichEveryCaptionFits_data();
  void theFittingFontIsTheLargestSizeAtWhichEveryCaptionFits();
};

void ProgramStyleTests::everyComboBoxListDropsBelowIt() {
  RunningEditor editor(runningProgramDirectory());
  const TempDir dir;
  writeFile(dir / "game.sfc", makeImage());
  editor.program.loadImage(dir.str(), "game.sfc");  // 1582 records in the record selector
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  const QList<QComboBox*> combos = editor.main().findChildren<QComboBox*>();
  // The count keeps the loop from passing with nothing to check.
  QCOMPARE(combos.size(), 3);
  for (QComboBox* combo : combos) {
    const QString name = combo->objectName();
    combo->showPopup();
    QWidget* list = combo->view()->window();
    QTRY_VERIFY2(list->isVisible(), qPrintable(name));
    // The list is a window of its own with its geometry in screen coordinates, so the box is
    // mapped to them too.
    const QRect box(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    // QRect::bottom() is the last pixel row inside the box: for a box at y 100, 20 high, it is
    // 119, so a list starting at 119 passes and one at 118 fails.
    QVERIFY2(list->geometry().top() >= box.bottom(), qPrintable(name + QStringLiteral(": the list covers its box")));
    QVERIFY2(list->height() < 12 * combo->height(), qPrintable(name + QStringLiteral(": a few entries at a time")));
    combo->hidePopup();
  }
}

void ProgramStyleTests::theMenuBarExtensionTakesTheStylesIconWhenFirstShown() {
  RunningEditor editor(runningProgramDirectory());
  QVERIFY(QTest::qWaitForWindowExposed(&editor.main()));
  QMenuBar* bar = static_cast<QMainWindow&>(editor.main()).menuBar();
  // Direct children only, so that tool buttons nested deeper are not counted.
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
  // Without this, two missing icons would compare equal below.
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
  // A font sized in pixels reports a point size of -1, yet the test still expects a result between
  // 6 and 8 points.
  inPixels.setPixelSize(13);
  QTest::newRow("sized in pixels, no point size") << inPixels;
}

void ProgramStyleTests::theFittingFontIsTheLargestSizeAtWhichEveryCaptionFits() {
  QFETCH(QFont, base);
  const QFont before = QApplication::font();
  // Set before the editor is built, so that its windows start from this font.
  QApplication::setFont(base);
  {
    // The block destroys the editor before the earlier font is put back.
    RunningEditor editor(runningProgramDirectory());
    editor.program.showGoToDialog();
    for (QWidget* window : {&editor.main(), editor.binding.dialogView(*editor.program.goToDialog())}) {
      const std::vector<QWidget*> widgets = captioned(*window);
      QVERIFY(!widgets.empty());
      const QFont font = widgets.front()->font();
      QCOMPARE(font.family(), base.family());
      QCOMPARE(font.weight(), base.weight());
      QVERIFY(font.pointSizeF() >= 6.0 && font.pointSizeF() <= 8.0);
      bool allWhole = true;
      bool allWholeLarger = true;
      QFont larger = font;
      // Sizes are tried half a point apart: for a fitted 7.0, every caption must show whole at 7.0
      // and at least one must be cut at 7.5.
      larger.setPointSizeF(font.pointSizeF() + 0.5);
      for (const QWidget* widget : widgets) {
        QCOMPARE(widget->font(), font);
        // Gathered over all widgets instead of checked one by one, because a cut caption is
        // allowed at 6 points.
        allWhole = allWhole && showsWhole(*widget, font);
        allWholeLarger = allWholeLarger && showsWhole(*widget, larger);
      }
      QVERIFY2(allWhole || font.pointSizeF() == 6.0, "every caption shows whole, unless none fits even at 6 points");
      // At the upper limit of 8 points a larger size might still fit, so it is not held against
      // the result.
      QVERIFY2(font.pointSizeF() == 8.0 || !allWholeLarger, "half a point more would cut a caption");
    }
  }
  QApplication::setFont(before);
}

// The generated main creates the QApplication before the tests run. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ProgramStyleTests)
#include "test_program_style.moc"
