// The Open ROM dialog: a drive list, a directory list, a file list of the image files and the
// "OPEN" button that hands the chosen directory and file name on. Its handlers keep the three
// lists in step; the program attaches them (app/wiring), and a binding only forwards the
// user's clicks and mirrors the controls:
//  - a pick in the drive list: driveList.userPick(i);
//  - a click in the directory list: directoryList.userHighlight(i); a double click:
//    openDirectory(i);
//  - a click in the file list: fileList.userSelect(i); a double click: fileList.userDoubleClick(i);
//  - a press of "OPEN": openButton.userPress().
// The dialog never changes the program's working directory.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "window_model/command_button.h"
#include "window_model/dir_list.h"
#include "window_model/drive_list.h"
#include "window_model/file_list.h"
#include "window_model/file_system.h"
#include "window_model/message_boxes.h"
#include "window_model/window.h"

namespace quillmoor {

class OpenRomDialog : public Window {
 private:
  FileSystem& m_fileSystem;  // first, because the lists below are made with it

 public:
  // openImage is called with the directory list's path and the file list's file name (empty
  // when no file is selected), both as the lists give them. The lists start empty: start()
  // puts them in their start state once the handlers are attached.
  OpenRomDialog(FileSystem& fileSystem, MessageBoxes& messages,
                std::function<void(const std::string& directory, const std::string& fileName)> openImage);

  DirList directoryList{"Dir1", {120, 120, 2415, 3015}, m_fileSystem};
  FileList fileList{"File1", {2640, 120, 2055, 3015}, "*.smc;*.fig;*.sfc"};
  DriveList driveList{"Drive1", {120, 3240, 2415, 315}};
  CommandButton openButton{"Command1", {2640, 3240, 2055, 255}, "OPEN"};

  // The start state: both lists in startDirectory, no file selected, and the drive list on its
  // drive. When startDirectory is empty or cannot be listed, they start in the working
  // directory; when that cannot be listed, in "/"; when "/" cannot be listed either, the lists
  // stay empty (and the drive list is on "/"). Never throws a DirectoryError.
  void start(const std::string& startDirectory = {});

  // Each showing of the dialog after the first: the drives and the directory are read again.
  // The lists stay in their directory with the file selected, if it is still there, and the
  // drive list goes on the drive that holds the directory. When the directory can no longer
  // be listed (removed, or made unreadable), both lists move to the nearest directory above
  // it that can be, and the user is told which directory was lost and where the lists are
  // now; when none can, the lists are emptied and the user is told. Lists left empty by the
  // start try the start places again. Never throws a DirectoryError.
  void refresh();

  // The Click of "OPEN" and the DblClick of the file list: openImage, then hide, whatever the
  // outcome.
  void openChosenFile();
  // The Change of the directory list: the file list follows it, showing the files of the
  // listing that the directory list has just read, and the drive list shows the drive that
  // holds the new directory (without running its Change handling).
  void followDirectory();
  // The Change of the drive list: the directory list (and with it the file list) moves to the
  // picked drive, or reads it again when it is there already; or, when the drive cannot be
  // read, the user is told "Drive unavailable!" and the lists stay as they were, the drive
  // list on the picked drive.
  void changeDrive();

  // The user double-clicked entry `entry` of the directory list. The current directory's own
  // entry reads that directory again, as refresh() does (without the drives). Another entry
  // moves both lists there; when that directory cannot be listed, both lists stay as they were
  // and the user is told, naming the directory and the reason.
  void openDirectory(int entry);

 private:
  // Moves both lists to the directory, or, when they are in it already, reads it again and
  // keeps the file selected if it is still there; the drive list follows. Throws
  // DirectoryError and changes nothing when the directory cannot be listed.
  void enter(std::string_view path);
  // Enters the first of the places that can be listed; false when none can.
  bool enterFirstListable(const std::vector<std::string>& places);
  // Reads the lists' directory again, or moves up from it when it can no longer be listed.
  void readAgain();
  // The drive list shows the drive that holds the directory list's directory ("/" when the
  // lists are empty).
  void showDriveOfDirectory();

  MessageBoxes& m_messages;
  std::function<void(const std::string&, const std::string&)> m_openImage;
};

}  // namespace quillmoor
