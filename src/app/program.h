// The running editor: the open image, the main window, the two dialogs (made when
// first needed) and the outside things it works through.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/wiring.h"
#include "editor/main_window.h"
#include "image/open_image.h"
#include "loading/image_follower.h"
#include "loading/image_loader.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

class FileSystem;
class GoToDialog;
class OpenRomDialog;
class RandomSource;

class Program {
 private:
  // The boxes it is given, counted while they are up; first, because the loader below is made
  // with them.
  CountedMessageBoxes m_messages;

 public:
  // namesFiles: where the sprite-name file lies (the user's directory, the program's).
  // saveFaults: asked before each call of a write's file (see OpenImage), nullptr for
  // none. journal: where the writes are journaled, nullptr for none; it must outlive the program.
  Program(MessageBoxes& messages, FileSystem& fileSystem, RandomSource& random, NamesFilePlaces namesFiles,
          const FileFaults* saveFaults = nullptr, WriteJournal* journal = nullptr);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  OpenImage image;
  MainWindow mainWindow;
  ImageLoader loader;
  ImageFollower follower;

  GoToDialog* goToDialog() const { return m_goToDialog.get(); }  // nothing until first needed
  OpenRomDialog* openRomDialog() const { return m_openRomDialog.get(); }

  // File, Load and Tools, GoTo: make the dialog if needed, show it or bring it to the front.
  // An Open ROM dialog made before then reads its drives and directory again
  // (OpenRomDialog::refresh).
  void showGoToDialog();
  void showOpenRomDialog();
  // The user closed a dialog with its close box: it is destroyed.
  void closeGoToDialog();
  void closeOpenRomDialog();
  // The user closed the main window: the program ends at once.
  void closeMainWindow();
  // File, Quit: "Are you sure?", and on Yes the end.
  void askToQuit();

  // Loads the image at directory/fileName (what "OPEN" runs).
  void loadImage(const std::string& directory, const std::string& fileName);
  // After the Open ROM dialog has handed its file over and hidden: the main window comes to
  // the front with the focus on the first control of its focus order that takes it, as when
  // the program starts with an image (none before any image is loaded). Nothing once the
  // program has ended.
  void backToMainWindow();

  // The watcher saw the file at the image's path, or its directory, change: the editor follows
  // it (ImageFollower::changeSeen). The follower is attached to the binding's clock and watch.
  void imageChangedOnDisk();

  // A signal asked the program to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT): it ends as Quit ends it, without
  // the question; the exit status is 128 plus the signal's number.
  void endBySignal(int signal);
  // The status the program exits with: 0, or what endBySignal set.
  int exitStatus() const { return m_exitStatus; }

  // The directory the Open ROM dialog tries first when it is made (see OpenRomDialog::start);
  // empty, the default, for the working directory. A dialog that is already made stays where
  // it is.
  void setOpenRomStartDirectory(std::string directory) { m_openRomStartDirectory = std::move(directory); }

  // Ends the program: every file closes and no further handling runs.
  void end();
  bool ended() const { return m_ended; }

  // Every box of the program goes through these: the boxes given, counted while they are up.
  CountedMessageBoxes& messages() { return m_messages; }

  // Told when a dialog has been made (true) or is about to be destroyed (false).
  std::function<void(Window&, bool)> dialogObserver;
  // Told once when the program ends.
  std::function<void()> endObserver;

 private:
  Guard m_guard;
  FileSystem& m_fileSystem;
  std::string m_openRomStartDirectory;
  std::unique_ptr<GoToDialog> m_goToDialog;
  std::unique_ptr<OpenRomDialog> m_openRomDialog;
  bool m_ended = false;
  int m_exitStatus = 0;
};

}  // namespace quillmoor
