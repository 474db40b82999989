// What the program confirms to a screen reader without showing anything
// (MessageBoxes::announce). The main window holds an announcement: a notification that takes
// no room, no input and no focus, and that a reader reads each time it is shown, with its
// newest text as its name.
#pragma once

#include <QString>
#include <QWidget>

namespace quillmoor {

class Announcement : public QWidget {
 public:
  // A child of the window, of no size, that draws nothing.
  explicit Announcement(QWidget& window);

  // Tells a reader the text: the notification is named by it and shown anew. Nothing on the
  // screen changes.
  void announce(const QString& text);
};

// Announces the text through the announcement of the first window that has one; without a
// window that has one, nothing is told.
void announce(const QString& text);

}  // namespace quillmoor
