// The least a Qt Widgets program does to show a window like the editor's: one plain widget of
// the main window's client size holding one combo box of 1582 entries at the record selector's
// place, shown. quillmoor_bench_start times its start beside the editor's.
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setFixedSize(6630 / 15, 2295 / 15);
  auto* combo = new QComboBox(&window);
  combo->setGeometry(240 / 15, 480 / 15, 2295 / 15, 315 / 15);
  QStringList entries;
  entries.reserve(1582);
  for (int i = 0; i < 1582; ++i) entries.append(QStringLiteral("Sprite %1").arg(i));
  combo->addItems(entries);
  window.show();
  return QApplication::exec();
}
