// The one way the program shows a message box and waits for the answer.
#pragma once

#include <string>

namespace quillmoor {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Question };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
  std::string text;
  std::string title;  // empty: no title of its own
  MessageButtons buttons = MessageButtons::Ok;
  MessageAnswer defaultButton = MessageAnswer::Ok;
  MessageIcon icon = MessageIcon::None;
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows the box modal to the whole program and returns the button pressed.
  virtual MessageAnswer show(const MessageRequest& request) = 0;

  // A message with an OK button only, no icon and no title.
  void tell(std::string text) {
    MessageRequest request;
    request.text = std::move(text);
    show(request);
  }
};

}  // namespace quillmoor
