#include <gtest/gtest.h>

#include "AppTesting.h"
#include "platform/SharedInstanceData.h"

using namespace apptest;

TEST(SecondInstance, RaisesTheFirstAndEndsWithZero) {
  TempFolder runtime, spillA, spillB, marksA, marksB;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  const pid_t first = StartProgram(IMAGEAPP_PROGRAM, {spillA.Path(), marksA.Path()});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForFile(marksA / "ready", 30000));

  const pid_t second = StartProgram(IMAGEAPP_PROGRAM, {spillB.Path(), marksB.Path()});
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second, 30000), 0);
  EXPECT_FALSE(wxFileExists(marksB / "ready"));  // it never started

  EXPECT_EQ(WaitForExit(first, 30000), 0);
  EXPECT_TRUE(wxFileExists(marksA / "raised"));

  // Both have left the count.
  platform::SharedInstanceData probe;
  ASSERT_TRUE(probe.Enter()) << probe.Error();
  EXPECT_TRUE(probe.IsFirst());
  EXPECT_EQ(probe.RunningInstances(), 1u);
  probe.Leave();
}
