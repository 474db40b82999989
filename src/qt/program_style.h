// The program's look: the style the desktop gives the application, with the two changes the
// program's windows need, set once for the whole application.
#pragma once

#include <QProxyStyle>

class QMainWindow;
class QMenuBar;

namespace quillmoor {

// The application's style in every respect but two:
//  - a combo box's list is not a popup that covers the combo box (QStyle::SH_ComboBox_Popup), so
//    QComboBox drops it below the combo box, counts no more than its maximum of visible entries
//    for its height, measures no entry's width and draws the entries as a plain list;
//  - while a menu bar is made by menuBarOf(), its extension button gets no icon (see there).
class ProgramStyle : public QProxyStyle {
 public:
  // Over `base`, which it owns.
  explicit ProgramStyle(QStyle* base);

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override;
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override;

 private:
  friend QMenuBar* menuBarOf(QMainWindow& window);
  bool m_makingMenuBar = false;
};

// Makes the application's style a ProgramStyle over the style it has, unless it is one already.
// The binding calls it before it makes any window.
void useProgramStyle();

// The menu bar of `window`, made on the first call. Its extension button (the arrow a menu bar
// shows when its menus do not fit, which this program's menus always do) takes its icon from the
// style when it is first shown, not when it is made: reading that icon loads every image-format
// plugin, which nothing else that a window shows at its start needs.
QMenuBar* menuBarOf(QMainWindow& window);

}  // namespace quillmoor
