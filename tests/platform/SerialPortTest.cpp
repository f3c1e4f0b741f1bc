#include "platform/Registry.h"
#include "platform/SerialPort.h"
#include "platform/Ticks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "TempFolder.h"

namespace {

using platform::SerialPort;

// A pseudo-terminal whose device side stands in for COM1.
class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    path_ = ptsname(master_);
    setenv("SNAPDECK_COM1", path_.c_str(), 1);
  }
  void TearDown() override {
    platform::SetTickSource({});
    unsetenv("SNAPDECK_COM1");
    if (master_ >= 0)
      close(master_);
  }

  std::vector<uint8_t> ReadMaster(size_t count) {
    std::vector<uint8_t> got;
    uint8_t buf[512];
    while (got.size() < count) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 2000) <= 0)
        break;
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0)
        break;
      got.insert(got.end(), buf, buf + n);
    }
    return got;
  }

  termios DeviceSettings() const {
    termios t{};
    tcgetattr(master_, &t);  // on a pseudo-terminal's master this reads the device side
    return t;
  }

  int master_ = -1;
  std::string path_;
};

TEST_F(SerialPortTest, DevicePathComesFromTheEnvironmentThenTheUserHiveThenTheDefault) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const std::string hive = folder / "user.reg";
  setenv("SNAPDECK_USER_HIVE", hive.c_str(), 1);
  platform::RegistryResetForTests();
  platform::RegKey ports{};
  ASSERT_EQ(platform::RegCreateKey(platform::HKEY_CURRENT_USER, "Platform\\Ports", &ports), platform::kRegOk);
  ASSERT_EQ(platform::RegSetString(ports, "COM1", "/dev/hive-one"), platform::kRegOk);
  ASSERT_EQ(platform::RegSetString(ports, "com3", "/dev/hive-three"), platform::kRegOk);
  ASSERT_EQ(platform::RegSetDword(ports, "COM4", 7), platform::kRegOk);  // not a path: ignored
  platform::RegCloseKey(ports);
  unsetenv("SNAPDECK_COM2");
  unsetenv("SNAPDECK_COM3");
  unsetenv("SNAPDECK_COM4");

  struct Case { int port; std::string expected; };
  const Case cases[] = {
      {1, path_}, {2, "/dev/ttyS1"}, {3, "/dev/hive-three"}, {4, "/dev/ttyS3"}, {0, ""}, {5, ""}, {-1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SerialPort::DevicePath(c.port), c.expected) << "COM" << c.port;

  unsetenv("SNAPDECK_USER_HIVE");
  platform::RegistryResetForTests();
}

TEST_F(SerialPortTest, EveryByteValueCrossesUnchangedBothWays) {
  SerialPort port;
  ASSERT_TRUE(port.Open(1, 19200, 8));
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i)
    all[i] = static_cast<uint8_t>(i);

  ASSERT_TRUE(port.Write(all.data(), all.size(), 2000));
  EXPECT_EQ(ReadMaster(256), all);

  ASSERT_EQ(write(master_, all.data(), all.size()), 256);
  std::vector<uint8_t> back(256);
  EXPECT_EQ(port.Read(back.data(), back.size(), 2000), 256);
  EXPECT_EQ(back, all);
}

TEST_F(SerialPortTest, SecondOpenIsRefusedUntilTheFirstCloses) {
  SerialPort first, second;
  ASSERT_TRUE(first.Open(1, 19200, 8));
  EXPECT_FALSE(first.Open(1, 19200, 8));   // this object already holds a port
  EXPECT_FALSE(second.Open(1, 19200, 8));  // the device is held
  EXPECT_FALSE(second.IsOpen());
  EXPECT_TRUE(first.Close());
  EXPECT_EQ(first.Handle(), -1);
  EXPECT_FALSE(first.Close());
  EXPECT_TRUE(second.Open(1, 19200, 8));
}

TEST_F(SerialPortTest, FailedOpenLeavesNothingHeldAndCanBeRetried) {
  SerialPort port;
  EXPECT_FALSE(port.Open(1, 12345, 8));  // no such speed: the device was opened, then released
  EXPECT_FALSE(port.Open(1, 19200, 9));  // no such byte size
  EXPECT_FALSE(port.Open(5, 19200, 8));  // only COM1 to COM4 exist
  setenv("SNAPDECK_COM1", "/nonexistent/tty", 1);
  EXPECT_FALSE(port.Open(1, 19200, 8));
  EXPECT_FALSE(port.IsOpen());
  setenv("SNAPDECK_COM1", path_.c_str(), 1);
  EXPECT_TRUE(port.Open(1, 19200, 8));
}

// The clock steps on every reading; at `byteAtMs` after the start the other
// side sends one byte. Whether the read takes it shows where its deadline lies.
TEST_F(SerialPortTest, ReadDeadlineIsCountedOnTheTickCount) {
  struct Case { uint32_t timeoutMs, stepMs, byteAtMs; int expected; };
  const Case cases[] = {
      {500, 50, 450, 1}, {500, 50, 550, 0}, {2, 1, 1, 1}, {2, 1, 3, 0}, {0, 1, 1, 0},
  };
  SerialPort port;
  ASSERT_TRUE(port.Open(1, 19200, 8));
  for (const Case& c : cases) {
    const uint32_t start = 0xFFFFFF80u;  // the deadline lies across the wrap
    uint32_t now = start;
    bool sent = false;
    platform::SetTickSource([&] {
      const uint32_t t = now;
      now += c.stepMs;
      if (!sent && t - start >= c.byteAtMs) {
        sent = true;
        const uint8_t b = 0x5A;
        EXPECT_EQ(write(master_, &b, 1), 1);
        pollfd p{port.Handle(), POLLIN, 0};
        EXPECT_EQ(poll(&p, 1, 2000), 1);  // the byte has reached the device side
      }
      return t;
    });
    uint8_t buf[4];
    EXPECT_EQ(port.Read(buf, 1, c.timeoutMs), c.expected) << c.timeoutMs << " ms, byte at " << c.byteAtMs;
    platform::SetTickSource({});
    uint8_t rest;
    while (port.Read(&rest, 1, 0) == 1) {
    }
  }
}

TEST_F(SerialPortTest, TimedOutReadReturnsThePartialCount) {
  SerialPort port;
  ASSERT_TRUE(port.Open(1, 19200, 8));
  uint32_t now = 0;
  platform::SetTickSource([&] { return now += 100; });
  const uint8_t two[2] = {0x11, 0x22};
  ASSERT_EQ(write(master_, two, 2), 2);
  uint8_t buf[4] = {};
  EXPECT_EQ(port.Read(buf, 4, 500), 2);
  EXPECT_EQ(buf[0], 0x11);
  EXPECT_EQ(buf[1], 0x22);
}

TEST_F(SerialPortTest, HangUpFailsReadsAndWrites) {
  SerialPort port;
  ASSERT_TRUE(port.Open(1, 19200, 8));
  close(master_);
  master_ = -1;
  uint8_t buf[4];
  EXPECT_EQ(port.Read(buf, 4, 500), -1);
  EXPECT_FALSE(port.Write(buf, 1, 500));
}

// The observer hears of complete writes only, with their counts, whichever
// port wrote; a failed write and a removed observer report nothing.
TEST_F(SerialPortTest, TheWriteObserverHearsOfEveryCompleteWrite) {
  std::vector<size_t> counts;
  SerialPort::SetWriteObserver([&counts](size_t count) { counts.push_back(count); });
  SerialPort port, closed;
  ASSERT_TRUE(port.Open(1, 19200, 8));
  const uint8_t bytes[3] = {1, 2, 3};
  EXPECT_TRUE(port.Write(bytes, 3, 2000));
  EXPECT_TRUE(port.Write(bytes, 1, 2000));
  EXPECT_FALSE(closed.Write(bytes, 2, 2000));
  close(master_);
  master_ = -1;
  EXPECT_FALSE(port.Write(bytes, 2, 500));
  SerialPort::SetWriteObserver({});
  EXPECT_EQ(counts, (std::vector<size_t>{3, 1}));
}

TEST_F(SerialPortTest, SettingsReachTheDevice) {
  SerialPort port;
  ASSERT_TRUE(port.Open(1, 19200, 8));
  termios t = DeviceSettings();
  EXPECT_EQ(cfgetospeed(&t), B19200);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);

  ASSERT_TRUE(port.SetBaud(115200));
  EXPECT_EQ(cfgetospeed(&(t = DeviceSettings())), B115200);
  EXPECT_FALSE(port.SetBaud(12345));
  EXPECT_EQ(cfgetospeed(&(t = DeviceSettings())), B115200);

  ASSERT_TRUE(port.SetFlowControl(true, false));
  t = DeviceSettings();
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  ASSERT_TRUE(port.SetFlowControl(false, true));
  t = DeviceSettings();
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
}

}  // namespace
