/*
 * Ties the editor's parts together around one image and rules their lifetime. Loads from the
 * dialog and from the command line both go through loadImage, which runs the loader and then tells
 * the follower. The two dialogs are made when first asked for and kept until closed. After end()
 * has set m_ended, guarded handlers and later requests to show a dialog or load an image do
 * nothing.
 */
#include "app/program.h"

#include "loading/open_rom_dialog.h"
#include "navigation/go_to_dialog.h"

namespace quillmoor {

Program::Program(MessageBoxes& messages, FileSystem& fileSystem, RandomSource& random, NamesFilePlaces namesFiles,
                 const FileFaults* saveFaults, WriteJournal* journal)
    : m_messages(messages),
      image(saveFaults, journal),
      loader(image, mainWindow, m_messages, std::move(namesFiles)),
      follower(image, mainWindow, loader, m_messages, fileSystem),
      m_guard([this](Handler handler) -> Handler {
        // m_ended is read when the handler runs, not when it is wired, so handlers wired earlier
        // fall silent once the program ends.
        return [this, handler = std::move(handler)] {
          if (!m_ended && handler) handler();
        };
      }),
      m_fileSystem(fileSystem) {
  m_messages.onLastClosed = [this] {
    if (!m_ended) follower.lastBoxClosed();
  };
  wireMainWindow(*this, random, m_guard);
}

// Defined where the dialogs' headers are included, because std::unique_ptr needs their complete
// types to delete them.
Program::~Program() = default;

void Program::askToQuit() {
  const MessageAnswer answer = m_messages.show(
      MessageRequest{"Are you sure?", "Quit?", MessageButtons::YesNo, MessageAnswer::Yes, MessageIcon::Question});
  if (answer == MessageAnswer::Yes) end();
}

void Program::showGoToDialog() {
  if (m_ended) return;
  if (!m_goToDialog) {
    m_goToDialog = std::make_unique<GoToDialog>();
    wireGoToDialog(*m_goToDialog, mainWindow, m_messages, m_guard);
    if (dialogObserver) dialogObserver(*m_goToDialog, true);
  }
  m_goToDialog->show();
}

void Program::showOpenRomDialog() {
  if (m_ended) return;
  if (!m_openRomDialog) {
    m_openRomDialog = std::make_unique<OpenRomDialog>(
        m_fileSystem, m_messages,
        [this](const std::string& directory, const std::string& fileName) { loadImage(directory, fileName); });
    wireOpenRomDialog(*m_openRomDialog, m_guard, [this] { backToMainWindow(); });
    // The start directory counts only for a newly made dialog; one that is shown again keeps its
    // place.
    m_openRomDialog->start(m_openRomStartDirectory);
    if (dialogObserver) dialogObserver(*m_openRomDialog, true);
    m_openRomDialog->show();
    return;
  }
  // Shown again: what it lists is read afresh, over the shown dialog, so that a message about a
  // directory that is gone comes up in front of the lists that replace it.
  m_openRomDialog->show();
  m_openRomDialog->refresh();
}

void Program::closeGoToDialog() {
  if (!m_goToDialog) return;
  // Told before the reset, while the reference it receives is still valid.
  if (dialogObserver) dialogObserver(*m_goToDialog, false);
  m_goToDialog.reset();
}

void Program::closeOpenRomDialog() {
  if (!m_openRomDialog) return;
  if (dialogObserver) dialogObserver(*m_openRomDialog, false);
  m_openRomDialog.reset();
}

void Program::closeMainWindow() { end(); }

void Program::loadImage(const std::string& directory, const std::string& fileName) {
  if (m_ended) return;
  loader.load(directory, fileName);
  follower.imageLoaded();
}

void Program::backToMainWindow() {
  if (m_ended) return;
  mainWindow.show();
  if (Control* first = mainWindow.nextToTakeFocus()) mainWindow.setFocus(*first);
}

void Program::imageChangedOnDisk() {
  if (m_ended) return;
  follower.changeSeen();
}

void Program::endBySignal(int signal) {
  if (m_ended) return;
  // Set before end(), whose observer may already need it; SIGTERM, 15, gives 143.
  m_exitStatus = 128 + signal;
  end();
}

void Program::end() {
  if (m_ended) return;
  // Set first, so that a call back into end() from the steps below returns at once.
  m_ended = true;
  // The follower stops before the image it follows is closed.
  follower.stop();
  image.close();
  if (endObserver) endObserver();
}

}  // namespace quillmoor
