// Qt's own texts in the user's language: started as a German user starts it (LANG=de_DE.UTF-8),
// the editor's message boxes have Qt's German standard buttons, while every caption, message,
// name and shortcut of the windows stays as it is in English.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTranslator>
#include <cstdlib>
#include <memory>

#include "app/program_directory.h"
#include "fixtures.h"
#include "qt/application.h"
#include "qt/qt_translations.h"
#include "running_editor.h"
#include "window_test_support.h"

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

// Every text of the shown windows that the program sets, and each action's shortcut, one a line.
QStringList windowTexts() {
  QStringList texts;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    texts << QStringLiteral("window ") + window->objectName() + QStringLiteral(": ") + window->windowTitle();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
      const QString name = widget->objectName();
      if (auto* label = qobject_cast<QLabel*>(widget)) texts << name + QStringLiteral(" label ") + label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        texts << name + QStringLiteral(" button ") + button->text();
      }
      if (!widget->accessibleName().isEmpty()) texts << name + QStringLiteral(" named ") + widget->accessibleName();
      if (!widget->accessibleDescription().isEmpty()) {
        texts << name + QStringLiteral(" described ") + widget->accessibleDescription();
      }
      if (!widget->toolTip().isEmpty()) texts << name + QStringLiteral(" tip ") + widget->toolTip();
    }
    for (QAction* action : window->findChildren<QAction*>()) {
      texts << action->objectName() + QStringLiteral(" action ") + action->text() + QStringLiteral(" ") +
                   action->shortcut().toString(QKeySequence::PortableText);
    }
  }
  texts.sort();  // the windows in no particular order
  return texts;
}

// The buttons and text of the quit question, answered No.
struct AskedQuestion {
  QString text;
  QString yes;
  QString no;
};
AskedQuestion askQuitQuestion(RunningEditor& editor) {
  AskedQuestion asked;
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, &asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    timer->stop();
    timer->deleteLater();
    asked = {box->text(), box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text()};
    box->button(QMessageBox::No)->click();
  });
  timer->start();
  // By its shortcut, which a translation of Qt's key names must not change.
  if (!activate(editor.main())) return {};
  QTest::keyClick(&editor.main(), Qt::Key_Q, Qt::ControlModifier);
  return asked;
}

QTranslator* installedTranslator() { return qApp->findChild<QTranslator*>(QString(), Qt::FindDirectChildrenOnly); }

}  // namespace

class QtTranslationTests : public QObject {
  Q_OBJECT

 private slots:
  void aGermanUserGetsQtsGermanButtonsAndTheProgramsOwnTexts();
  void onlyALanguageOtherThanEnglishWithAFileLoadsOne_data();
  void onlyALanguageOtherThanEnglishWithAFileLoadsOne();
};

void QtTranslationTests::aGermanUserGetsQtsGermanButtonsAndTheProgramsOwnTexts() {
  QVERIFY2(installedTranslator() != nullptr, "the start installed Qt's German texts");
  // The quit question's buttons as Qt names them, and every text of the three windows.
  const auto windowsWith = [](const QString& yes, const QString& no) {
    TempDir dir;
    RunningEditor editor(runningProgramDirectory());
    if (!QTest::qWaitForWindowExposed(&editor.main())) return QStringList{"(the window never showed)"};
    const AskedQuestion asked = askQuitQuestion(editor);
    if (asked.text != QStringLiteral("Are you sure?") || asked.yes != yes || asked.no != no || editor.program.ended()) {
      return QStringList{"(asked " + asked.text + " with " + asked.yes + " and " + asked.no + ")"};
    }
    loadAndShowBothDialogs(editor, dir.path());
    return windowTexts();
  };
  const QStringList german = windowsWith(QStringLiteral("&Ja"), QStringLiteral("&Nein"));

  // The same windows with Qt's texts in English.
  delete installedTranslator();
  const QStringList english = windowsWith(QStringLiteral("&Yes"), QStringLiteral("&No"));
  QVERIFY(english.contains(QStringLiteral("file_quit action Quit Ctrl+Q")));
  QVERIFY(english.contains(QStringLiteral("Command2 button Save it!")));
  QCOMPARE(german, english);
}

void QtTranslationTests::onlyALanguageOtherThanEnglishWithAFileLoadsOne_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<bool>("loads");
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << true;
  QTest::newRow("French of Canada, by its language's file") << QLocale(QLocale::French, QLocale::Canada) << true;
  QTest::newRow("English of the United States") << QLocale(QLocale::English, QLocale::UnitedStates) << false;
  QTest::newRow("English of Britain") << QLocale(QLocale::English, QLocale::UnitedKingdom) << false;
  QTest::newRow("the C locale") << QLocale::c() << false;
  QTest::newRow("a language Qt has no file for") << QLocale(QLocale::Welsh) << false;
}

void QtTranslationTests::onlyALanguageOtherThanEnglishWithAFileLoadsOne() {
  QFETCH(QLocale, locale);
  QFETCH(bool, loads);
  while (QTranslator* earlier = installedTranslator()) delete earlier;
  QCOMPARE(installQtTranslations(*qApp, locale), loads);
  QCOMPARE(installedTranslator() != nullptr, loads);
  if (loads) {
    QVERIFY(QCoreApplication::translate("QPlatformTheme", "&Yes") != QStringLiteral("&Yes"));
  }
  while (QTranslator* earlier = installedTranslator()) delete earlier;
}

int main(int argc, char* argv[]) {
  // The user's language as a German user's session gives it.
  ::setenv("LANG", "de_DE.UTF-8", 1);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(name);
  const std::unique_ptr<QApplication> application = openDisplay();
  QtTranslationTests tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "test_qt_translations.moc"
