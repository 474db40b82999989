// Following the image on disk while other programs change it: what the editor does when the
// file at the loaded image's path may have changed (its watcher saw the file or its directory
// change).
#pragma once

#include <string>

namespace quillmoor {

class ImageLoader;
class MainWindow;
class MessageBoxes;
class OpenImage;

class ImageFollower {
 public:
  ImageFollower(OpenImage& image, MainWindow& window, ImageLoader& loader, MessageBoxes& messages);

  // The file at the image's path may have changed:
  //  - the same file, changed in place: with no pending edit, the record shown is shown again
  //    from the file (showRecordAgain: its messages only when the record itself became bad);
  //    a pending edit stays in the boxes, and a save's comparison asks before writing over a
  //    change;
  //  - another file (another device or inode) that a load would take: it is loaded in the
  //    image's place (ImageLoader::loadReplacement) and the same record shown again, or, with a
  //    pending edit, kept in the boxes;
  //  - the file gone or unreadable, shorter than the table, or another file that a load would
  //    refuse: the user is told once, what is shown stays, and saves refuse as ever. The same
  //    trouble is not told again until the image has been fine in between.
  // Nothing happens before a load.
  void imageMayHaveChanged();

 private:
  // Tells the trouble unless it is the one told last.
  void tellOnce(const std::string& trouble);

  OpenImage& m_image;
  MainWindow& m_window;
  ImageLoader& m_loader;
  MessageBoxes& m_messages;
  std::string m_told;  // the trouble told last; empty while the image is fine
};

}  // namespace quillmoor
