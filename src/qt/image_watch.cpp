/*
 * Passes the changes Qt reports for the image or its directory to the program, and gives the
 * program's follower a callback that chooses the path. Each call of that callback drops the old
 * watches before it adds new ones, so at most one file and one directory are watched.
 */
#include "qt/image_watch.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#include "app/program.h"

namespace quillmoor {

namespace {

// The path as Qt names it, when Qt's name for it leads back to the same bytes.
std::optional<QString> qtPath(const std::string& path) {
  // Decoding can lose bytes that are not valid text, and the name would then lead to another file.
  const QByteArray bytes = QByteArray::fromStdString(path);
  const QString name = QFile::decodeName(bytes);
  if (QFile::encodeName(name) != bytes) return std::nullopt;
  return name;
}

}  // namespace

ImageWatch::ImageWatch(Program& program) : m_program(program) {
  QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_watcher,
                   [this] { m_program.imageChangedOnDisk(); });
  QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher,
                   [this] { m_program.imageChangedOnDisk(); });
  m_program.follower.attach(m_clock, [this](const std::string& path) { return watch(path); });
}

// The follower holds a callback into this object and its clock, so it must let go before they are
// destroyed.
ImageWatch::~ImageWatch() { m_program.follower.detach(); }

QStringList ImageWatch::watched() const { return m_watcher.files() + m_watcher.directories(); }

bool ImageWatch::watch(const std::string& path) {
  const QStringList before = watched();
  if (!before.isEmpty()) m_watcher.removePaths(before);
  const std::optional<QString> file = qtPath(path);
  if (!file) return false;
  const QString directory = QFileInfo(*file).absolutePath();
  // The directory stays watched when the file is missing, so a file created there later is still
  // noticed, though the result is false.
  const bool directoryWatched = QFileInfo::exists(directory) && m_watcher.addPath(directory);
  const bool fileWatched = QFileInfo::exists(*file) && m_watcher.addPath(*file);
  return directoryWatched && fileWatched;
}

}  // namespace quillmoor
