#include "loading/image_follower.h"

#include <algorithm>
#include <array>

#include "editor/image_fault_text.h"
#include "editor/main_window.h"
#include "editor/record_display.h"
#include "editor/undo.h"
#include "image/field_names.h"
#include "image/file.h"
#include "image/open_image.h"
#include "image/texts.h"
#include "loading/image_loader.h"
#include "window_model/clock.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

namespace {

constexpr const char* kShownStays =
    " What is shown stays as it is, and saves are refused until the image is back or another is loaded.";

}  // namespace

bool watchMissesOtherMachines(std::string_view fileSystemType) {
  static constexpr std::array<std::string_view, 18> kMissing = {
      "nfs",   "nfs4", "cifs",     "smb3", "smbfs",   "ceph",   "afs",    "lustre", "gfs2",
      "ocfs2", "9p",   "virtiofs", "fuse", "fuseblk", "vboxsf", "vmhgfs", "prl_fs", "drvfs"};
  // FUSE types may carry a subtype, so "fuse.sshfs" matches by its prefix, while plain "fuse" has
  // no dot and must be found in the table.
  return fileSystemType.starts_with("fuse.") ||
         std::find(kMissing.begin(), kMissing.end(), fileSystemType) != kMissing.end();
}

ImageFollower::ImageFollower(OpenImage& image, MainWindow& window, ImageLoader& loader, CountedMessageBoxes& messages,
                             FileSystem& fileSystem)
    : m_image(image), m_window(window), m_loader(loader), m_messages(messages), m_fileSystem(fileSystem) {}

ImageFollower::~ImageFollower() = default;

void ImageFollower::attach(Clock& clock, WatchPath watch) {
  m_watch = std::move(watch);
  m_settle = clock.timer([this] { settled(); });
  m_longest = clock.timer([this] { settled(); });
  m_poll = clock.timer([this] { poll(); });
  if (m_image.isOpen()) rewatch();
}

void ImageFollower::detach() {
  m_settle.reset();
  m_longest.reset();
  m_poll.reset();
  m_watch = {};
  m_polling = false;
}

void ImageFollower::stop() {
  for (Timer* timer : {m_settle.get(), m_longest.get(), m_poll.get()}) {
    if (timer != nullptr) timer->stop();
  }
  m_lookWhenBoxesClose = false;
  m_polling = false;
}

void ImageFollower::imageLoaded() {
  m_troubleTold = false;
  m_confirming = false;
  if (m_image.isOpen()) rewatch();
}

void ImageFollower::changeSeen() {
  if (!m_image.isOpen()) return;
  if (!m_settle) {
    look();
    return;
  }
  // An event during the trouble's grace turns that wait back into a settling one, so the trouble
  // has to be found twice more before it is told.
  m_confirming = false;
  m_settle->start(kSettle);
  // Started only when idle, so later events do not push it back. With an event every 100 ms the
  // 200 ms settling wait would never end, and this timer brings the look 1000 ms after the first
  // event.
  if (!m_longest->active()) m_longest->start(kLongestWait);
}

void ImageFollower::lastBoxClosed() {
  if (!m_lookWhenBoxesClose || !m_settle) return;
  m_lookWhenBoxesClose = false;
  m_settle->start(kSettle);
}

void ImageFollower::settled() {
  // Either timer may have ended here. Both are stopped, or the other would bring a second look for
  // the same burst.
  m_settle->stop();
  m_longest->stop();
  if (!m_image.isOpen()) return;
  if (m_messages.up() > 0) {
    // The event loop runs inside the box, and the code that showed it goes on once it closes.
    m_lookWhenBoxesClose = true;
    return;
  }
  look();
}

void ImageFollower::poll() {
  if (!m_image.isOpen() || !m_polling) return;
  const FileStamp now = m_fileSystem.stamp(m_image.path());
  if (now != m_stamp) {
    // Kept at once, so that the next poll compares with this stamp and does not report the same
    // change again.
    m_stamp = now;
    changeSeen();
  }
  m_poll->start(kPollInterval);
}

void ImageFollower::rewatch() {
  // Watched before the look: a write after this sets off another look, one before it is seen by
  // this one.
  const std::string& path = m_image.path();
  const bool watched = m_watch && m_watch(path);
  // A watch that was granted is still backed by polls on file systems such as NFS. Without a clock
  // m_poll is null and nothing is polled.
  m_polling = m_poll && (!watched || watchMissesOtherMachines(m_fileSystem.fileSystemType(path)));
  if (!m_polling) {
    if (m_poll) m_poll->stop();
    return;
  }
  m_stamp = m_fileSystem.stamp(path);
  // Each look comes through here, so restarting a running timer would let frequent looks keep
  // putting the next poll off.
  if (!m_poll->active()) m_poll->start(kPollInterval);
}

void ImageFollower::fine() {
  if (m_troubleTold) m_messages.announce(m_image.path() + " holds the entity table again: saves work again.");
  m_troubleTold = false;
  m_confirming = false;
}

void ImageFollower::troubleFound(const std::string& trouble) {
  // One flag covers all kinds of trouble: after a missing file has been told, a file that is too
  // short stays untold until fine or imageLoaded clears the flag.
  if (m_troubleTold) return;
  // The first finding only starts the 500 ms grace; settled then looks again, and a second finding
  // passes this test and is told. Without timers the first finding is told.
  if (!m_confirming && m_settle) {
    m_confirming = true;
    m_settle->start(kTroubleGrace);
    return;
  }
  m_confirming = false;
  // Set before tell, because the event loop runs inside the box and a look made meanwhile must not
  // tell the same trouble again.
  m_troubleTold = true;
  m_messages.tell(trouble + kShownStays);
}

void ImageFollower::follow() {
  updateUndo(m_window, m_image);  // another program of ours may have journaled a write
  const std::optional<Record> shown = m_window.shownRecord();
  const bool pendingEdit = hasPendingEdit(m_window);
  RecordBytes bytes{};
  if (!shown || m_image.readRecord(shown->offset(), bytes)) {
    // Cut since the look began, with an edit in the boxes: its own event follows, and the edit
    // stays. Otherwise the record is shown as a pick shows it, or the user told why not.
    if (!pendingEdit) showRecordAgain(m_window, m_image, m_messages);
    return;
  }
  const RecordFollowing following = followRecord(m_window, Record(shown->offset(), bytes), m_messages);
  if (!following.taken.empty()) m_messages.announce(heardChanges(shown->offset(), following.taken));
  // Each change under the edit is told once, and not at all when a save's question showed it.
  std::vector<FieldChange> untold;
  for (const FieldChange& conflict : following.conflicts) {
    if (m_window.firstTellingOf(conflict)) untold.push_back(conflict);
  }
  if (untold.empty()) return;
  std::string text = "Another program changed the " + recordAt(shown->offset()) + " of " + m_image.path() +
                     " while it was being edited here:\n";
  for (const FieldChange& change : untold) {
    text += nameOfByte(change.k) + ": " + valueText(change.k, change.before) + " when shown, now " +
            valueText(change.k, change.after) + "\n";
  }
  text += untold.size() == 1 ? "The edit stays in its box" : "The edits stay in their boxes";
  m_messages.tell(text + ", and a save asks before it writes over that change.");
}

void ImageFollower::look() {
  if (!m_image.isOpen()) return;
  rewatch();
  const std::string path = m_image.path();
  File now;
  if (const std::error_code error = now.open(path, File::Access::Read)) {
    troubleFound(path + " can no longer be read: " + error.message() + ".");
    return;
  }
  if (now.identity() == m_image.identity()) {
    if (const std::optional<ImageFault> tooShort = tooShortForTheTable(now.lengthAtOpen())) {
      troubleFound(toldOf(*tooShort, path));
      return;
    }
    now.close();
    fine();
    follow();
    return;
  }
  now.close();
  if (const std::optional<std::string> refused = m_loader.loadReplacement()) {
    troubleFound(path + " was replaced by a file that cannot be loaded. " + *refused);
    return;
  }
  fine();
  // A file that lists other sprites is shown as a pick shows it, unless the user is editing.
  if (!hasPendingEdit(m_window) && m_loader.listAgainIfNamesChanged()) return;
  follow();
}

}  // namespace quillmoor
