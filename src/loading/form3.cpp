/*
 * Links the dialog's controls through their handlers. A drive pick sets Dir1's path, and Dir1's
 * change moves File1. If File1 cannot follow, its exception passes through Dir1.setPath, which
 * restores Dir1, and reaches the handler that tells the user.
 */
#include "loading/form3.h"

#include <utility>

namespace quillmoor {

Form3::Form3(FileSystem& fileSystem, MessageBoxes& messages,
             std::function<void(const std::string& directory, const std::string& fileName)> openRom,
             const std::string& startDirectory)
    : Window("Form3", "Open ROM", 4815, 3615),
      m_fileSystem(fileSystem),
      m_messages(messages),
      m_openRom(std::move(openRom)) {
  border = Border::Sizable;
  minMaxButtons = true;
  inTaskBar = true;
  add(Dir1);
  add(File1);
  add(Drive1);
  add(Command1);
  setFocusOrder({&File1, &Dir1, &Drive1, &Command1});

  Command1.onClick = [this] { openChosenFile(); };
  File1.onDblClick = [this] { openChosenFile(); };
  // Set before the first setPath below, which relies on it to fill File1.
  Dir1.onChange = [this] { followDirectory(); };
  Drive1.onChange = [this] { changeDrive(); };

  Drive1.setEntries(m_fileSystem.drives());
  for (const std::string& start : {startDirectory, m_fileSystem.currentDirectory(), std::string("/")}) {
    if (start.empty()) continue;
    try {
      Dir1.setPath(start);
      break;
    } catch (const DirectoryError&) {
      // The next start place is tried; with none left the lists stay empty.
    }
  }
  // setIndex does not run onChange, so Dir1 stays in the start directory instead of moving to the
  // drive's root.
  Drive1.setIndex(Drive1.indexOf(m_fileSystem.driveOf(Dir1.path().empty() ? "/" : Dir1.path())));
}

void Form3::openDirectory(int entry) {
  try {
    Dir1.userOpen(entry);
  } catch (const DirectoryError& error) {
    m_messages.tell(error.what());
  }
}

void Form3::openChosenFile() {
  // Copies, so openRom gets fixed texts even if the lists change during the call.
  const std::string directory = Dir1.path();
  const std::string fileName = File1.fileName();
  try {
    if (m_openRom) m_openRom(directory, fileName);
  } catch (...) {
    hide();
    throw;
  }
  hide();
}

void Form3::followDirectory() { File1.setFileName(Dir1.path()); }

void Form3::changeDrive() {
  try {
    Dir1.setPath(Drive1.drive());
  } catch (const DirectoryError&) {
    m_messages.tell("Drive unavailable!");
  }
}

}  // namespace quillmoor
