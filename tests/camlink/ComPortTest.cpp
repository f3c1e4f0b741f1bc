// The Com functions of libSnaplink32.so on simulated lines.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

#include "LinkTestSupport.h"

namespace {

using camlink_test::LinkTest;

// Opens a simulated serial line through the Com functions, moves bytes over it and checks what
// each call returns. A test first puts a camera, or a bare pseudo-terminal, behind a port with
// AddCamera or SetPortPath, then opens, uses and closes that port. The library keeps one port open
// at a time, so a test must close before it opens another. Calls that fail here give -1. The
// export check stands apart and reads the built library with nm.
constexpr int kTicks500ms = 50;

// Success gives back the port number itself, so Open(2) yields 2 and not 1. The speed of 19200 is
// read back by the line speed test.
int Open(int port, int byteSize = 8) { return ComOpen(nullptr, port, 19200, byteSize, 1, 1, 4096, 4096); }

camsim::CameraOptions Personality(camsim::Personality p) {
  camsim::CameraOptions options;
  options.personality = p;
  return options;
}

// Every defined dynamic symbol is one of its functions: no test seam, nothing
// of the platform or the C++ runtime.
TEST(Snaplink32, ExportsExactlyItsNameTable) {
  std::set<std::string> expected;
  // T is nm's letter for a global function, so an exported variable or weak symbol would differ
  // from this set even under a listed name.
  for (const char* name : snaplink32::kExportNames)
    expected.insert(std::string("T ") + name);
  FILE* nm = popen("nm -D --defined-only " SNAPLINK32_LIBRARY, "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> exported;
  char address[64], type[8], name[256];
  // Each width is one less than its array, to leave room for the terminating zero.
  while (fscanf(nm, "%63s %7s %255s", address, type, name) == 3)
    exported.insert(std::string(type) + " " + name);
  pclose(nm);
  EXPECT_EQ(exported, expected);
}

// A terminal that is not in raw mode would translate or swallow some of these values, such as
// carriage return, XON and XOFF.
TEST_F(LinkTest, EveryByteValueCrossesThePortUnchanged) {
  AddCamera(1, Personality(camsim::Personality::Echo));
  ASSERT_EQ(Open(1), 1);
  char all[256];
  for (int i = 0; i < 256; ++i)
    all[i] = static_cast<char>(i);
  ASSERT_EQ(ComWrite(1, all, 256), 1);
  char back[256] = {};
  EXPECT_EQ(ComReadTimed(1, back, 256, kTicks500ms), 256);
  EXPECT_EQ(std::string(back, 256), std::string(all, 256));
  EXPECT_EQ(ComClose(1), 1);
}

TEST_F(LinkTest, OnePortAtATimeAndOnlyComOneToFour) {
  AddCamera(1);
  AddCamera(2);
  EXPECT_EQ(Open(0), -1);
  EXPECT_EQ(Open(5), -1);
  ASSERT_EQ(Open(1), 1);
  const int handle = ComGetHandle(1);
  EXPECT_GE(handle, 0);
  EXPECT_EQ(Open(1), -1);
  EXPECT_EQ(Open(2), -1);
  EXPECT_EQ(ComGetHandle(1), handle);
  EXPECT_EQ(ComClose(2), -1);  // not the open port: it stays open
  // A 0x00 answered with 0x15 shows that the line still works after the refused calls.
  EXPECT_EQ(ComPutc(1, 0x00), 1);
  char reply = 0;
  EXPECT_EQ(ComReadTimed(1, &reply, 1, kTicks500ms), 1);
  EXPECT_EQ(reply, 0x15);
  EXPECT_EQ(ComClose(1), 1);
  EXPECT_EQ(ComGetHandle(1), -1);
  EXPECT_EQ(ComClose(1), -1);
  EXPECT_EQ(Open(2), 2);
  EXPECT_EQ(ComClose(2), 1);
}

TEST_F(LinkTest, FailedOpenReleasesThePortAndCanBeRetried) {
  camsim::Camera& camera = AddCamera(1);
  EXPECT_EQ(Open(1, 9), -1);  // the device was opened, then refused: it is released
  EXPECT_EQ(ComGetHandle(1), -1);
  SetPortPath(2, "/nonexistent/com2");
  EXPECT_EQ(Open(2), -1);
  SetPortPath(2, camera.DevicePath());
  EXPECT_EQ(Open(2), 2);
  EXPECT_EQ(ComClose(2), 1);
  EXPECT_EQ(Open(1), 1);
  EXPECT_EQ(ComClose(1), 1);
}

TEST_F(LinkTest, ReadsReturnWhatCameBeforeTheTimeOut) {
  AddCamera(1, Personality(camsim::Personality::Echo));
  ASSERT_EQ(Open(1), 1);
  ASSERT_EQ(ComWrite(1, "ab", 2), 1);
  char buf[8] = {};
  EXPECT_EQ(ComReadTimed(1, buf, 8, kTicks500ms), 2);
  EXPECT_EQ(std::string(buf, 2), "ab");
  EXPECT_EQ(ComReadTimed(1, buf, 8, 0), 0);
  EXPECT_EQ(ComReadTimed(1, buf, 8, -1), -1);
  EXPECT_EQ(ComReadTimed(1, buf, -1, 1), -1);
  EXPECT_EQ(ComClose(1), 1);
  EXPECT_EQ(ComReadTimed(1, buf, 8, 1), -1);  // no port open
}

TEST_F(LinkTest, HangUpFailsReadsAndWrites) {
  camsim::Camera& camera = AddCamera(1);
  ASSERT_EQ(Open(1), 1);
  camera.Unplug();
  char buf[4];
  // A lost line gives -1, where a merely silent one would give 0.
  EXPECT_EQ(ComReadTimed(1, buf, 4, kTicks500ms), -1);
  EXPECT_EQ(ComWrite(1, "x", 1), -1);
  EXPECT_EQ(ComClose(1), 1);
  EXPECT_EQ(Open(1), -1);
}

TEST_F(LinkTest, ReadBufToQuietTakesWhatWaitsAndChecksItsArguments) {
  AddCamera(1, Personality(camsim::Personality::Echo));
  ASSERT_EQ(Open(1), 1);
  char byte;
  EXPECT_EQ(ComReadBufToQuiet(1, &byte, 1, 1), 0);  // a silent line
  ASSERT_EQ(ComWrite(1, "hello", 5), 1);
  EXPECT_EQ(ComReadTimed(1, &byte, 1, kTicks500ms), 1);  // the echo has begun
  // Four bytes pass through a one-byte buffer: the count covers them all, and the buffer keeps the
  // last.
  EXPECT_EQ(ComReadBufToQuiet(1, &byte, 1, 1), 4);
  EXPECT_EQ(byte, 'o');
  EXPECT_EQ(ComReadBufToQuiet(1, &byte, 1, 0), -1);
  EXPECT_EQ(ComReadBufToQuiet(2, &byte, 1, 1), -1);
  EXPECT_EQ(ComClose(1), 1);
}

TEST_F(LinkTest, ReadBufToQuietEndsOnALineThatNeverFallsQuiet) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  SetPortPath(1, ptsname(master));
  ASSERT_EQ(Open(1), 1);
  std::atomic<bool> stop{false};
  // No ASSERT may stand between here and the join: it would return early and destroy a joinable
  // thread, which ends the process.
  std::thread flood([&] {
    const char noise[256] = {0x55};
    while (!stop) {
      pollfd p{master, POLLOUT, 0};
      if (poll(&p, 1, 10) == 1 && write(master, noise, sizeof noise) < 0)
        break;
    }
  });
  pollfd flooding{ComGetHandle(1), POLLIN, 0};
  EXPECT_EQ(poll(&flooding, 1, 5000), 1);
  char byte;
  const int n = ComReadBufToQuiet(1, &byte, 1, 1);
  // Set only after the read has returned, so the end of the flood cannot be what ended it.
  stop = true;
  flood.join();
  EXPECT_GT(n, 0);
  EXPECT_LE(n, 65536);
  EXPECT_EQ(ComClose(1), 1);
  close(master);
}

TEST_F(LinkTest, SpeedAndFlowControlReachTheLine) {
  camsim::Camera& camera = AddCamera(1);
  ASSERT_EQ(Open(1), 1);
  EXPECT_EQ(camera.HostBaud(), 19200u);
  EXPECT_EQ(ComSetBaud(1, 57600), 1);
  EXPECT_EQ(camera.HostBaud(), 57600u);
  EXPECT_EQ(ComSetBaud(1, 12345), -1);
  for (int mode : {0, 1, 2, 3})
    EXPECT_EQ(ComSetFlow(1, mode), 1) << "mode " << mode;
  EXPECT_EQ(ComClose(1), 1);
  EXPECT_EQ(ComSetFlow(1, 2), -1);
}

TEST_F(LinkTest, SleepGoesThroughTheDelayHook) {
  const uint32_t before = clock_.Now();
  EXPECT_EQ(ComSleepMS(0, 60000), 1);
  // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFF0 to 0x0000EA50 is still
  // 60000.
  EXPECT_GE(static_cast<int32_t>(clock_.Now() - before), 60000);
}

}  // namespace
