#include "qt/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>

namespace quillmoor {

namespace {

// A notification, hidden from a reader until it has something to tell.
class AnnouncementInterface : public QAccessibleWidget {
 public:
  explicit AnnouncementInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}

  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = widget()->accessibleName().isEmpty();
    return state;
  }
};

QAccessibleInterface* announcementInterface(const QString&, QObject* object) {
  auto* announcement = dynamic_cast<Announcement*>(object);
  return announcement != nullptr ? new AnnouncementInterface(announcement) : nullptr;
}

}  // namespace

Announcement::Announcement(QWidget& window) : QWidget(&window) {
  // Qt keeps a factory once however often it is installed.
  QAccessible::installFactory(announcementInterface);
  setObjectName(QStringLiteral("Announcement"));
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 0, 0);
}

void Announcement::announce(const QString& text) {
  setAccessibleName(text);  // tells a reader of the new name, which it may keep
  if (!QAccessible::isActive()) return;
  // A reader reads a notification as it is shown.
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

void announce(const QString& text) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    for (QObject* child : window->children()) {
      if (auto* announcement = dynamic_cast<Announcement*>(child)) {
        announcement->announce(text);
        return;
      }
    }
  }
}

}  // namespace quillmoor
