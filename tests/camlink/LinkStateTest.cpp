/*
 * Runs one table of result codes through link_next_state from ready and busy, derives the expected
 * state from error out of the ready column, and requires closed and off to stay as they are for
 * each code.
 */
#include "camlink/LinkStateTable.h"
#include "camlink/Snaplink32.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkState, CodesLeadToTheirStatesFromReadyErrorAndBusy) {
  struct Case { int code; int fromReady; int fromBusy; };
  // Code 12 is the odd row: from ready it leads to 3 like its neighbours, but a busy link stays at
  // 4.
  const Case cases[] = {
      {0, 1, 1},  {1, 1, 4},  {2, 1, 4},  {3, 1, 4},   {5, 1, 4},   {6, 1, 4},  {13, 1, 4},
      {19, 1, 4}, {20, 2, 2}, {7, 3, 3},  {8, 3, 3},   {10, 3, 3},  {11, 3, 3}, {12, 3, 4},
      {14, 3, 3}, {15, 3, 3}, {16, 3, 3}, {17, 3, 3},  {18, 3, 3},  {255, 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(camlink::link_next_state(kCamStateReady, c.code), c.fromReady) << "code " << c.code;
    // From error the same as from ready, except that a kept state stays error.
    EXPECT_EQ(camlink::link_next_state(kCamStateError, c.code), c.fromReady == 1 && c.code != 0 ? 3 : c.fromReady)
        << "code " << c.code;
    EXPECT_EQ(camlink::link_next_state(kCamStateBusy, c.code), c.fromBusy) << "code " << c.code;
    EXPECT_EQ(camlink::link_next_state(kCamStateClosed, c.code), kCamStateClosed) << "code " << c.code;
    EXPECT_EQ(camlink::link_next_state(kCamStateOff, c.code), kCamStateOff) << "code " << c.code;
  }
}

}  // namespace
