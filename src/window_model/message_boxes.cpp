#include "window_model/message_boxes.h"

namespace quillmoor {

MessageAnswer CountedMessageBoxes::show(const MessageRequest& request) {
  // The destructor lowers the count even when show throws.
  struct Up {
    CountedMessageBoxes& boxes;
    explicit Up(CountedMessageBoxes& counted) : boxes(counted) { ++boxes.m_up; }
    ~Up() { --boxes.m_up; }
    Up(const Up&) = delete;
    Up& operator=(const Up&) = delete;
  };
  MessageAnswer answer;
  {
    const Up up(*this);
    answer = m_boxes.show(request);
  }
  // The guard's block has ended, so a box nested in another still sees 1 here and stays quiet.
  if (m_up == 0 && onLastClosed) onLastClosed();
  return answer;
}

}  // namespace quillmoor
