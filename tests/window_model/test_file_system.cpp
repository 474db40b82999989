// The file-system seam's own rule: which drive holds a path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_model/file_system.h"

namespace quillmoor::testing {
namespace {

TEST(DriveOfPath, TakesTheLongestWholeComponentPrefix) {
  // The root stands first and is a prefix of every absolute path, so taking the first hit would
  // give "/" for all of them; the longest match has to win.
  const std::vector<std::string> drives{"/", "/media/usb", "/media/usb2", "/media/usb/inner"};
  struct Row {
    const char* edge;
    const char* path;
    const char* expected;
  };
  // A prefix counts only if the path ends there or a slash follows. "/media/usbx" starts with the
  // text "/media/usb", but "x" follows, so it falls back to the root.
  const Row rows[] = {
      {"the drive itself", "/media/usb", "/media/usb"},
      {"below the drive", "/media/usb/a/b", "/media/usb"},
      {"trailing slash", "/media/usb/", "/media/usb"},
      {"a longer name is another drive", "/media/usb2/a", "/media/usb2"},
      {"a name sharing the prefix is not on it", "/media/usbx", "/"},
      {"nested mount", "/media/usb/inner/x", "/media/usb/inner"},
      {"root", "/", "/"},
      {"relative path has no drive", "media/usb", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edge);
    EXPECT_EQ(driveOfPath(drives, row.path), row.expected);
  }
  // Without the root in the list, an absolute path can also be on no drive, which gives an empty
  // string.
  EXPECT_EQ(driveOfPath({"/media/usb"}, "/home"), "");
}

}  // namespace
}  // namespace quillmoor::testing
