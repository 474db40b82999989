// The Open ROM dialog: a drive list, a directory list, a file list of the image files and the
// "OPEN" button that hands the chosen directory and file name on. It keeps the three lists in
// step itself; a binding only forwards the user's clicks and mirrors the controls:
//  - a pick in Drive1: Drive1.userPick(i);
//  - a click in Dir1: Dir1.userHighlight(i); a double click: openDirectory(i);
//  - a click in File1: File1.userSelect(i); a double click: File1.userDoubleClick(i);
//  - a press of Command1: Command1.userPress().
// The dialog never changes the program's working directory.
#pragma once

#include <functional>
#include <string>

#include "editor/message_boxes.h"
#include "editor/window_model.h"
#include "loading/dir_lists.h"
#include "loading/file_system.h"

namespace quillmoor {

class Form3 : public Window {
 private:
  FileSystem& m_fileSystem;  // first, because the lists below are made with it

 public:
  // Starts with Dir1 and File1 in startDirectory, no file selected, and Drive1 on its drive.
  // When startDirectory is empty or cannot be listed, they start in the working directory;
  // when that cannot be listed, in "/"; when "/" cannot be listed either, Dir1 and File1 start
  // empty. Never throws a DirectoryError. openRom is called with Dir1's path and File1's file
  // name (empty when no file is selected), both as the lists give them.
  Form3(FileSystem& fileSystem, MessageBoxes& messages,
        std::function<void(const std::string& directory, const std::string& fileName)> openRom,
        const std::string& startDirectory = {});

  DirList Dir1{"Dir1", {120, 120, 2415, 3015}, m_fileSystem};                           // the directory to open from
  FileList File1{"File1", {2640, 120, 2055, 3015}, m_fileSystem, "*.smc;*.fig;*.sfc"};  // the images in it
  DriveList Drive1{"Drive1", {120, 3240, 2415, 315}};                                   // the current drive
  CommandButton Command1{"Command1", {2640, 3240, 2055, 255}, "OPEN"};                  // opens the chosen file

  // The user double-clicked entry `entry` of Dir1. When that directory (or the file list in
  // it) cannot be listed, both lists stay as they were and the user is told, naming the
  // directory and the reason.
  void openDirectory(int entry);

 private:
  // Command1.onClick and File1.onDblClick: openRom, then hide, whatever the outcome.
  void openChosenFile();
  // Dir1.onChange: File1 follows Dir1 (throws DirectoryError when it cannot).
  void followDirectory();
  // Drive1.onChange: Dir1 (and with it File1) moves to the picked drive's root, or the user is
  // told "Drive unavailable!" and the lists stay as they were, Drive1 on the picked drive.
  void changeDrive();

  MessageBoxes& m_messages;
  std::function<void(const std::string&, const std::string&)> m_openRom;
};

}  // namespace quillmoor
