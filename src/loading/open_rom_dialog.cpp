/*
 * Keeps a directory list, a file list and a drive list on the same place while the user looks for
 * an image, then hands the choice to a callback. The start, a refresh and a picked drive go
 * through enter(), while a double click on another directory goes through the directory list
 * itself. Either way a changed path reaches the file list by way of followDirectory(), so that
 * handler must be attached before start() runs.
 */
#include "loading/open_rom_dialog.h"

#include <utility>

#include "text/utf8.h"
#include "window_model/directory_error.h"
#include "window_model/file_patterns.h"

namespace quillmoor {

OpenRomDialog::OpenRomDialog(FileSystem& fileSystem, MessageBoxes& messages,
                             std::function<void(const std::string& directory, const std::string& fileName)> openImage)
    : Window("Form3", "Open ROM", 4815, 3615),
      m_fileSystem(fileSystem),
      m_messages(messages),
      m_openImage(std::move(openImage)) {
  border = Border::Sizable;
  minMaxButtons = true;
  inTaskBar = true;
  isDialog = true;
  escapeCloses = true;
  // The lists have no captions: names of their own; the directory and file lists say so while
  // nothing is selected in them (the drive list reads its current drive).
  directoryList.setAccessibleName("Directories");
  fileList.setAccessibleName("Files");
  driveList.setAccessibleName("Drives");
  directoryList.setAccessibleNothingSelected("No directory selected");
  fileList.setAccessibleNothingSelected("No file selected");
  add(directoryList);
  add(fileList);
  add(driveList);
  add(openButton);
  setFocusOrder({&fileList, &directoryList, &driveList, &openButton});
}

void OpenRomDialog::start(const std::string& startDirectory) {
  driveList.setEntries(m_fileSystem.drives());
  enterFirstListable({startDirectory, m_fileSystem.currentDirectory(), "/"});
  // Needed for the case where no place could be entered, since enter() then never reached the
  // drive list.
  showDriveOfDirectory();
}

void OpenRomDialog::refresh() {
  driveList.setEntries(m_fileSystem.drives());
  readAgain();
}

void OpenRomDialog::openDirectory(int entry) {
  // The current entry takes the path that can climb to a parent if the directory is gone.
  if (entry >= 0 && entry == directoryList.currentIndex() && directoryList.enabled()) {
    readAgain();
    return;
  }
  try {
    directoryList.userOpen(entry);
  } catch (const DirectoryError& error) {
    m_messages.tell(error.what());
  }
}

void OpenRomDialog::openChosenFile() {
  const std::string directory = directoryList.path();
  const std::string fileName = fileList.fileName();
  try {
    if (m_openImage) m_openImage(directory, fileName);
  } catch (...) {
    // Hidden on failure too, and the exception still reaches the caller.
    hide();
    throw;
  }
  hide();
}

void OpenRomDialog::followDirectory() {
  // Reuses the listing already read, so both lists come from the same reading of the directory.
  fileList.showFiles(directoryList.path(), directoryList.listedFiles());
  showDriveOfDirectory();
}

void OpenRomDialog::changeDrive() {
  try {
    enter(driveList.drive());
  } catch (const DirectoryError&) {
    m_messages.tell("Drive unavailable!");
  }
}

void OpenRomDialog::enter(std::string_view path) {
  // A copy, because setPath() changes the list's path and the comparison needs the old one.
  const std::string before = directoryList.path();
  if (normalizeDirectory(before, path) != before) {
    directoryList.setPath(path);  // its Change moves the file list and the drive list
    return;
  }
  directoryList.setPath(path);  // read again: no Change handling
  fileList.refreshFiles(directoryList.listedFiles());
  showDriveOfDirectory();
}

bool OpenRomDialog::enterFirstListable(const std::vector<std::string>& places) {
  for (const std::string& place : places) {
    // start() passes an empty place when it is given no directory.
    if (place.empty()) continue;
    try {
      enter(place);
      return true;
    } catch (const DirectoryError&) {
      // The next place is tried.
    }
  }
  return false;
}

void OpenRomDialog::readAgain() {
  const std::string shown = directoryList.path();
  if (shown.empty()) {
    enterFirstListable({m_fileSystem.currentDirectory(), "/"});
    showDriveOfDirectory();
    return;
  }
  try {
    enter(shown);
  } catch (const DirectoryError& lost) {
    std::vector<std::string> above;
    // Collects the parents, nearest first: "/a/b/c" gives "/a/b", "/a", "/". For "/" itself the
    // collection stays empty and the lists are cleared below.
    for (std::string up = shown; up != "/";) {
      up = normalizeDirectory(up, "..");
      above.push_back(up);
    }
    if (enterFirstListable(above)) {
      // Told after the move, so that path() already names the new directory.
      m_messages.tell(std::string(lost.what()) + " The lists now show \"" + escapedName(directoryList.path()) +
                      "\" instead.");
      return;
    }
    // Cleared before the drive is chosen, because an empty path selects the drive of "/".
    directoryList.clear();
    fileList.clear();
    showDriveOfDirectory();
    m_messages.tell(std::string(lost.what()) + " No directory above it can be opened either.");
  }
}

void OpenRomDialog::showDriveOfDirectory() {
  const std::string& path = directoryList.path();
  driveList.setIndex(driveList.indexOf(driveOfPath(driveList.entries(), path.empty() ? "/" : path)));
}

}  // namespace quillmoor
