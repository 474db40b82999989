#include "loading/open_rom_dialog.h"

#include <utility>

#include "window_model/directory_error.h"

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
  for (const std::string& start : {startDirectory, m_fileSystem.currentDirectory(), std::string("/")}) {
    if (start.empty()) continue;
    try {
      directoryList.setPath(start);
      break;
    } catch (const DirectoryError&) {
      // The next start place is tried; with none left the lists stay empty.
    }
  }
  driveList.setIndex(
      driveList.indexOf(m_fileSystem.driveOf(directoryList.path().empty() ? "/" : directoryList.path())));
}

void OpenRomDialog::openDirectory(int entry) {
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
    hide();
    throw;
  }
  hide();
}

void OpenRomDialog::followDirectory() { fileList.setDirectory(directoryList.path()); }

void OpenRomDialog::changeDrive() {
  try {
    directoryList.setPath(driveList.drive());
  } catch (const DirectoryError&) {
    m_messages.tell("Drive unavailable!");
  }
}

}  // namespace quillmoor
