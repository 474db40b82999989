// Message boxes as real QMessageBox dialogs, modal to the whole program.
#pragma once

#include "window_model/message_boxes.h"

namespace quillmoor {

class QtMessageBoxes : public MessageBoxes {
 public:
  MessageAnswer show(const MessageRequest& request) override;
  // Through the announcement of the active window or the main window (qt/announcement.h).
  void announce(const std::string& text) override;
};

}  // namespace quillmoor
