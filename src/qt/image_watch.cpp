#include "qt/image_watch.h"

#include <QFileInfo>

#include "app/program.h"
#include "qt/qt_text.h"

namespace quillmoor {

ImageWatch::ImageWatch(Program& program) : m_program(program) {
  m_program.watchObserver = [this](const std::string& path) { watch(path); };
  // Within the event-loop turn of the watcher's signal, the change shows.
  QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_watcher,
                   [this] { m_program.imageChangedOnDisk(); });
  QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher,
                   [this] { m_program.imageChangedOnDisk(); });
}

ImageWatch::~ImageWatch() { m_program.watchObserver = {}; }

QStringList ImageWatch::watched() const { return m_watcher.files() + m_watcher.directories(); }

void ImageWatch::watch(const std::string& path) {
  const QString file = toQString(path);
  const QString directory = QFileInfo(file).absolutePath();
  if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
  if (!m_watcher.directories().isEmpty() && m_watcher.directories() != QStringList{directory}) {
    m_watcher.removePaths(m_watcher.directories());
  }
  if (m_watcher.directories().isEmpty()) m_watcher.addPath(directory);
  if (QFileInfo::exists(file)) m_watcher.addPath(file);
}

}  // namespace quillmoor
