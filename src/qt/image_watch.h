// The watcher of the open image: a QFileSystemWatcher on the image's path and on its directory
// (where a file renamed over the image, or a new one written in its place, shows), whose every
// event the program's follower is told of, and the clock of the event loop, which the follower
// times its waits by. The follower names the path to watch before each look at the file; a
// watcher drops a path whose file was replaced or removed, so it is watched afresh each time.
#pragma once

#include <QFileSystemWatcher>
#include <string>

#include "qt/event_loop_clock.h"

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
  // Watches the path and its directory in place of what was watched before; whether both could
  // be watched (not when either is missing, or when its name is no text that Qt gives back as
  // the same bytes).
  bool watch(const std::string& path);

  Program& m_program;
  EventLoopClock m_clock;
  QFileSystemWatcher m_watcher;
};

}  // namespace quillmoor
