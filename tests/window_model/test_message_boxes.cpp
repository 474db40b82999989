// The boxes counted while they are up: a box shown from inside another, the last one closing,
// a box that throws.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "fixtures.h"
#include "window_model/message_boxes.h"

namespace quillmoor::testing {
namespace {

// Answers as ScriptedMessages does; runs `inside` while the box is up.
class BoxesWithSomethingInside : public ScriptedMessages {
 public:
  MessageAnswer show(const MessageRequest& request) override {
    if (inside) {
      auto run = std::move(inside);
      inside = nullptr;
      run();
    }
    return ScriptedMessages::show(request);
  }
  std::function<void()> inside;
};

TEST(CountedMessageBoxes, CountBoxesUpAndTellWhenTheLastHasClosed) {
  BoxesWithSomethingInside boxes;
  CountedMessageBoxes counted(boxes);
  std::vector<int> upWhenTold;
  counted.onLastClosed = [&] { upWhenTold.push_back(counted.up()); };
  int upInside = -1;
  int upInsideTheSecond = -1;
  boxes.inside = [&] {
    upInside = counted.up();
    boxes.inside = [&] { upInsideTheSecond = counted.up(); };
    counted.tell("second");  // a box shown from inside the first
    EXPECT_TRUE(upWhenTold.empty()) << "the first is still up";
  };
  boxes.answers = {MessageAnswer::Ok, MessageAnswer::No};
  EXPECT_EQ(counted.show(MessageRequest{"first", "", MessageButtons::YesNo}), MessageAnswer::No);
  EXPECT_EQ(upInside, 1);
  EXPECT_EQ(upInsideTheSecond, 2);
  EXPECT_EQ(upWhenTold, std::vector<int>{0}) << "once, after the first has closed";
  EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"second", "first"}));

  boxes.inside = [] { throw std::runtime_error("no display"); };
  EXPECT_THROW(counted.tell("third"), std::runtime_error);
  EXPECT_EQ(counted.up(), 0);
}

}  // namespace
}  // namespace quillmoor::testing
