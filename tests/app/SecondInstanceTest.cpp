#include <gtest/gtest.h>

#include "AppTesting.h"
#include "platform/SharedInstanceData.h"

using namespace apptest;

namespace {

// Starts the program with its folders; its process id.
pid_t StartImageApp(const TempFolder& spill, const TempFolder& marks, const std::vector<std::string>& arguments) {
  setenv("IMAGEAPP_SPILL", spill.Path().c_str(), 1);
  setenv("IMAGEAPP_MARKS", marks.Path().c_str(), 1);
  return StartProgram(IMAGEAPP_PROGRAM, arguments);
}

}  // namespace

TEST(SecondInstance, RaisesTheFirstAndEndsWithZero) {
  TempFolder runtime, spillA, spillB, marksA, marksB, pictures;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  // The first start opens the picture named on its command line.
  const std::string picture = pictures / "start.bmp";
  ASSERT_TRUE(WritePictureFile(picture, *MakePicture(20, 10, 3), kFileFormatBmp));
  const pid_t first = StartImageApp(spillA, marksA, {picture});
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitForFile(marksA / "ready", 30000));

  const pid_t second = StartImageApp(spillB, marksB, {});
  ASSERT_GT(second, 0);
  EXPECT_EQ(WaitForExit(second, 30000), 0);
  EXPECT_FALSE(wxFileExists(marksB / "ready"));  // it never started

  EXPECT_EQ(WaitForExit(first, 30000), 0);
  EXPECT_EQ(ReadWholeFile(marksA / "raised"), "1");

  // Both have left the count.
  platform::SharedInstanceData probe;
  ASSERT_TRUE(probe.Enter()) << probe.Error();
  EXPECT_TRUE(probe.IsFirst());
  EXPECT_EQ(probe.RunningInstances(), 1u);
  probe.Leave();
}
