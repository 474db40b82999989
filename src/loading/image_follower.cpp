#include "loading/image_follower.h"

#include <optional>

#include "editor/main_window.h"
#include "editor/record_display.h"
#include "image/file.h"
#include "image/open_image.h"
#include "loading/image_loader.h"
#include "window_model/message_boxes.h"

namespace quillmoor {

namespace {

constexpr const char* kShownStays =
    " What is shown stays as it is, and saves are refused until the image is back or another is loaded.";

}  // namespace

ImageFollower::ImageFollower(OpenImage& image, MainWindow& window, ImageLoader& loader, MessageBoxes& messages)
    : m_image(image), m_window(window), m_loader(loader), m_messages(messages) {}

void ImageFollower::tellOnce(const std::string& trouble) {
  if (trouble == m_told) return;
  m_told = trouble;
  m_messages.tell(trouble);
}

void ImageFollower::imageMayHaveChanged() {
  if (!m_image.isOpen()) return;
  const std::string& path = m_image.path();
  File now;
  if (const std::error_code error = now.open(path, File::Access::Read)) {
    tellOnce(path + " can no longer be read: " + error.message() + "." + kShownStays);
    return;
  }
  const bool pendingEdit = hasPendingEdit(m_window);
  if (now.identity() == m_image.identity()) {
    if (const std::optional<std::string> tooShort = tooShortForTheTable(path, now.lengthAtOpen())) {
      tellOnce(*tooShort + kShownStays);
      return;
    }
    m_told.clear();
    if (!pendingEdit) showRecordAgain(m_window, m_image, m_messages);
    return;
  }
  now.close();
  if (const std::optional<std::string> refused = m_loader.loadReplacement(!pendingEdit)) {
    tellOnce(path + " was replaced by a file that cannot be loaded. " + *refused + kShownStays);
    return;
  }
  m_told.clear();
}

}  // namespace quillmoor
