// A drag on the plan picture without widgets: it moves nothing within the
// threshold, takes whether it is live when it begins to move, and asks for one
// live frame at a time for the newest target, dropping the positions that came
// while a frame was made and the frames that are not the one under way.
#include "forms/plan_drag.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(PlanDragMotion, MovesOnlyBeyondTheThresholdAndTakesLiveWhenItBegins) {
  struct Case {
    PixelPoint pointer;
    bool moves;
  };
  for (const Case& c : {Case{{10.0, 10.0}, false}, Case{{12.9, 10.0}, false}, Case{{12.0, 12.0}, false},
                        Case{{13.0, 10.0}, true}, Case{{10.0, 6.9}, true}}) {
    SCOPED_TRACE(testing::Message() << c.pointer.x << ", " << c.pointer.y);
    PlanDrag drag({10.0, 10.0}, {100.0, 200.0}, 7);
    EXPECT_EQ(drag.follow(c.pointer, true), c.moves);
    EXPECT_EQ(drag.moving(), c.moves);
    EXPECT_FALSE(drag.targetUnshown());
  }
  PlanDrag drag({0.0, 0.0}, {1.0, 1.0}, 1);
  ASSERT_TRUE(drag.follow({5.0, 0.0}, false));
  // Back within the threshold, and results drawn since: it still moves, and stays not live.
  EXPECT_TRUE(drag.follow({1.0, 0.0}, true));
  EXPECT_FALSE(drag.live());
  EXPECT_TRUE(drag.retarget({2.0, 1.0}));
  EXPECT_FALSE(drag.retarget({2.0, 1.0}));
  EXPECT_FALSE(drag.wantsFrame());  // not live: the editor moves the thing itself
  EXPECT_TRUE(drag.targetUnshown());
  drag.shownAt({2.0, 1.0});
  EXPECT_FALSE(drag.targetUnshown());
}

TEST(PlanDragMotion, OneFrameAtATimeForTheNewestTargetAndStaleFramesDropped) {
  PlanDrag drag({0.0, 0.0}, {0.0, 0.0}, 1);
  EXPECT_FALSE(drag.wantsFrame());  // not moving yet
  ASSERT_TRUE(drag.follow({10.0, 0.0}, true));
  EXPECT_FALSE(drag.wantsFrame());  // the target is where the state has it
  ASSERT_TRUE(drag.retarget({1.0, 0.0}));
  ASSERT_TRUE(drag.wantsFrame());
  drag.frameRequested(11);
  EXPECT_FALSE(drag.wantsFrame());  // its frame is under way

  // Two positions while the frame is made: only the newest is wanted next.
  ASSERT_TRUE(drag.retarget({2.0, 0.0}));
  ASSERT_TRUE(drag.retarget({3.0, 0.0}));
  EXPECT_EQ(drag.frameAnswered(10), std::nullopt);  // not the frame under way
  const std::optional<PlanPoint> made = drag.frameAnswered(11);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->x, 1.0);
  EXPECT_EQ(drag.frameAnswered(11), std::nullopt);  // answered once
  drag.shownAt(*made);
  ASSERT_TRUE(drag.wantsFrame());
  drag.frameRequested(12);
  EXPECT_EQ(drag.frameAnswered(12)->x, 3.0);

  // A refused frame shows nothing: the release still has its step to make.
  EXPECT_TRUE(drag.targetUnshown());
  drag.shownAt({3.0, 0.0});
  EXPECT_FALSE(drag.wantsFrame());
  EXPECT_FALSE(drag.targetUnshown());
}

}  // namespace
}  // namespace quorlan
