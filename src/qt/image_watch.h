// The watcher of the open image: a QFileSystemWatcher on the image's path and on its directory
// (where a file renamed over the image, or a new one written in its place, shows), which tells
// the program of every change at once. A watcher drops a path whose file was replaced or
// removed, so the path is watched afresh each time the program names it.
#pragma once

#include <QFileSystemWatcher>
#include <string>

namespace quillmoor {

class Program;

class ImageWatch {
 public:
  explicit ImageWatch(Program& program);
  ~ImageWatch();
  ImageWatch(const ImageWatch&) = delete;
  ImageWatch& operator=(const ImageWatch&) = delete;

  // What is watched now: the image's path (while its file is there) and its directory.
  QStringList watched() const;

 private:
  void watch(const std::string& path);

  Program& m_program;
  QFileSystemWatcher m_watcher;
};

}  // namespace quillmoor
