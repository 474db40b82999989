// The one way the program shows a message box and waits for the answer, and the one way it
// confirms to a screen reader what it has done.
#pragma once

#include <functional>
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

  // Tells a screen reader the text at once, without waiting and without showing anything: the
  // confirmation that something the user asked for has happened ("Saved the record at offset
  // F8BB8."), which a listener would otherwise not hear. The texts are heard, never shown:
  // whole sentences that name what happened first.
  virtual void announce(const std::string& text) = 0;

  // A message with an OK button only, no icon and no title.
  void tell(std::string text) {
    MessageRequest request;
    request.text = std::move(text);
    show(request);
  }
};

// The boxes of another MessageBoxes, counted while they are up. A box is modal, but the event
// loop runs inside it: what comes from outside meanwhile (a change on disk) can tell that a box
// is up and wait until the last one closes.
class CountedMessageBoxes : public MessageBoxes {
 public:
  explicit CountedMessageBoxes(MessageBoxes& boxes) : m_boxes(boxes) {}

  // Shows the box through the other MessageBoxes, counted as up until it returns or throws; when
  // it returns and no other box is up, onLastClosed runs, after the box has closed.
  MessageAnswer show(const MessageRequest& request) override;
  // Through the other MessageBoxes: an announcement is no box and waits for nothing.
  void announce(const std::string& text) override { m_boxes.announce(text); }

  // How many boxes are up now (a box shown from inside another counts too).
  int up() const { return m_up; }

  std::function<void()> onLastClosed;

 private:
  MessageBoxes& m_boxes;
  int m_up = 0;
};

}  // namespace quillmoor
