// Following the image on disk while other programs change it. The watcher's events (the file at
// the loaded image's path or its directory changed) are settled first: each one starts the wait
// anew, and when it ends the file is looked at once, as it then stands. Another program that
// rewrites the image takes many calls for it (a truncation, chunks of 512 bytes or 64 KiB, a
// file written beside it and renamed over it); the look comes once they are over. A look that
// would come while a message box is up waits until the last one closes: nothing is dropped.
// Where the kernel's watch cannot be had, or does not see what other machines write, the file's
// stamp is polled instead.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "image/record.h"
#include "image/record_draft.h"
#include "window_model/file_system.h"

namespace quillmoor {

class Clock;
class CountedMessageBoxes;
class ImageLoader;
class MainWindow;
class OpenImage;
class Timer;

class ImageFollower {
 public:
  // How long after the watcher's last event the file is looked at. A rewrite by a tool (a
  // truncation and a write anew, or chunks written one after another) meets gaps of a few
  // milliseconds between its calls, of tens on a busy machine; by this time it is over, and
  // the display still follows well within a second.
  static constexpr std::chrono::milliseconds kSettle{200};
  // The longest that a look waits while events keep coming (other files of the directory may
  // change all the time while a build runs).
  static constexpr std::chrono::milliseconds kLongestWait{1000};
  // Trouble (the image gone, cut short or replaced by a file that a load refuses) is told only
  // when a look finds it again after this long with no event in between: a tool that pauses
  // in the middle of its rewrite is not taken for one that cut the image.
  static constexpr std::chrono::milliseconds kTroubleGrace{500};
  // How often the file's stamp is polled where there is no kernel watch to rely on.
  static constexpr std::chrono::milliseconds kPollInterval{1000};

  // Watches the file at the path and its directory from now on, in place of what was watched
  // before; returns whether the kernel's watch could be had for both.
  using WatchPath = std::function<bool(const std::string& path)>;

  ImageFollower(OpenImage& image, MainWindow& window, ImageLoader& loader, CountedMessageBoxes& messages,
                FileSystem& fileSystem);
  ~ImageFollower();
  ImageFollower(const ImageFollower&) = delete;
  ImageFollower& operator=(const ImageFollower&) = delete;

  // The clock whose timers settle the events and time the polls, and the watch. Without a
  // clock (before attach, after detach) a change seen is looked at at once, and nothing is
  // polled.
  void attach(Clock& clock, WatchPath watch);
  void detach();

  // A load has just been made (or failed, leaving the image as it was): the image is watched
  // afresh and its trouble and its edit are not told yet.
  void imageLoaded();

  // The watcher saw the file at the image's path, or its directory, change (or a poll saw a new
  // stamp): the settling wait starts anew. Nothing happens before a load.
  void changeSeen();

  // The last message box up has closed: a look that waited for it comes after the settling
  // wait.
  void lastBoxClosed();

  // The file at the image's path watched again and looked at now, as it stands:
  //  - the same file, changed in place: the record shown meets the file's, field by field
  //    (followRecord): every field the user has not edited shows the file's value, and the
  //    fields that took new values are announced ("Another program changed ..."); an edited
  //    field keeps the user's text, and a change another program made to it is told once (a
  //    save then asks before it writes over it);
  //  - another file (another device or inode) that a load would take: it is loaded in the
  //    image's place (ImageLoader::loadReplacement); when it lists other sprites and no edit is
  //    pending, the selector is filled anew and the record shown as a pick shows it; otherwise
  //    the record shown meets the new file's as above;
  //  - the file gone or unreadable, shorter than the table, or another file that a load would
  //    refuse: once it is still so after kTroubleGrace with no event in between, the user is
  //    told, once until the image is whole again (which is announced: saves work again); what
  //    is shown stays, and saves refuse as ever.
  void look();

  // Stops every wait and poll (the program ends); nothing more is looked at.
  void stop();

  // Whether the file's stamp is polled now, instead of the kernel's watch relied on.
  bool polling() const { return m_polling; }

 private:
  // A settling wait (or the trouble's grace) is over: the look comes now, or, while a box is
  // up, once the last one closes.
  void settled();
  void poll();
  // Watches the path again and decides between the kernel's watch and polls.
  void rewatch();
  // The image is fine: trouble may be told again the next time.
  void fine();
  // Tells the trouble once it is confirmed and unless it has been told already.
  void troubleFound(const std::string& trouble);
  // The record shown meets the file's record, field by field (followRecord): the fields not
  // edited that take new values are announced, and each change under an edited field is told
  // once.
  void follow();

  OpenImage& m_image;
  MainWindow& m_window;
  ImageLoader& m_loader;
  CountedMessageBoxes& m_messages;
  FileSystem& m_fileSystem;
  WatchPath m_watch;
  std::unique_ptr<Timer> m_settle;   // restarted by each event; also the trouble's grace
  std::unique_ptr<Timer> m_longest;  // started by the first event after a look
  std::unique_ptr<Timer> m_poll;
  bool m_lookWhenBoxesClose = false;
  bool m_confirming = false;  // the wait under way is the trouble's grace
  bool m_troubleTold = false;
  bool m_polling = false;
  FileStamp m_stamp;  // the file's stamp when it was last watched or polled
};

// Whether the kernel's watch, on a file system of this type (as the mount table names it), misses
// changes that other machines make: network file systems (NFS, SMB/CIFS, Ceph, AFS), cluster file
// systems, 9p, FUSE and the shared folders of virtual machines.
bool watchMissesOtherMachines(std::string_view fileSystemType);

}  // namespace quillmoor
