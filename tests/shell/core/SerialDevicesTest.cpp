#include "shell/core/SerialDevices.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "platform/Registry.h"
#include "platform/SerialPort.h"
#include "shell/core/CommandStrings.h"

namespace {

namespace fs = std::filesystem;

// A device folder laid out as /dev is: adapters, their by-id links, and
// built-in ports of which one answers (a pseudo-terminal) and one does not.
class SerialDeviceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, terminal_, nullptr, nullptr), 0);
    fs::create_directories(dev_ / "serial/by-id");
    for (const char* name : {"ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS1", "ttySx", "tty0"})
      std::ofstream(dev_ / name) << "";
    fs::create_symlink(terminal_, dev_ / "ttyS0");
    fs::create_symlink("../../ttyUSB1", dev_ / "serial/by-id/usb-Corvane_Adapter_A1-if00-port0");
  }
  void TearDown() override {
    close(slave_);
    close(master_);
  }
  TempFolder dev_;
  int master_ = -1, slave_ = -1;
  char terminal_[128] = {};
};

TEST_F(SerialDeviceFolder, ListsAnsweringPortsThenAdaptersByTheirStableNames) {
  const std::vector<shell::SerialDevice> devices = shell::ListSerialDevices(dev_.Path());
  std::vector<std::string> labels, paths;
  for (const auto& device : devices) {
    labels.push_back(device.label);
    paths.push_back(device.path);
  }
  const std::string byId = dev_ / "serial/by-id/usb-Corvane_Adapter_A1-if00-port0";
  EXPECT_EQ(labels, (std::vector<std::string>{dev_ / "ttyS0", dev_ / "ttyUSB0",
                                              "usb-Corvane_Adapter_A1-if00-port0 (" + dev_ / "ttyUSB1" + ")",
                                              dev_ / "ttyACM0"}));
  EXPECT_EQ(paths, (std::vector<std::string>{dev_ / "ttyS0", dev_ / "ttyUSB0", byId, dev_ / "ttyACM0"}));
}

TEST(SerialDevicePermission, APortTheUserMayNotOpenNamesTheGroupThatGrantsIt) {
  shell::InstallCommandStrings();
  TempFolder dev;
  const std::string port = dev / "ttyUSB0";
  std::ofstream(port) << "";
  chmod(port.c_str(), 0660);
  chmod(dev.Path().c_str(), 0755);
  EXPECT_EQ(shell::PortPermissionProblem(port), "");  // its owner opens it

  const struct group* owner = getgrgid(getegid());
  ASSERT_NE(owner, nullptr);
  // Another user, as an unprivileged child process.
  int pipe_[2];
  ASSERT_EQ(pipe(pipe_), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_[0]);
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(2);
    const std::string text = shell::PortPermissionProblem(port);
    if (write(pipe_[1], text.data(), text.size()) < 0)
      _exit(3);
    _exit(0);
  }
  close(pipe_[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(pipe_[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (getuid() != 0)
    GTEST_SKIP() << "no other user to be without root";
  EXPECT_NE(text.find(port), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("\"") + owner->gr_name + "\""), std::string::npos) << text;
}

TEST(ComSlots, AChosenDeviceBecomesTheSlotsDeviceForTheNextConnection) {
  TempFolder home;
  setenv("SNAPDECK_USER_HIVE", (home / "user.reg").c_str(), 1);
  unsetenv("SNAPDECK_COM1");
  unsetenv("SNAPDECK_COM2");
  platform::RegistryResetForTests();
  const std::string adapter = "/dev/serial/by-id/usb-Corvane_Adapter_A1-if00-port0";
  EXPECT_EQ(platform::SerialPort::DevicePath(2), "/dev/ttyS1");
  EXPECT_TRUE(shell::MapComSlot(2, adapter));
  EXPECT_EQ(platform::SerialPort::DevicePath(2), adapter);
  EXPECT_FALSE(shell::MapComSlot(2, adapter));  // already its device
  EXPECT_FALSE(shell::MapComSlot(5, adapter));
  EXPECT_EQ(platform::SerialPort::DevicePath(1), "/dev/ttyS0");
  unsetenv("SNAPDECK_USER_HIVE");
  platform::RegistryResetForTests();
}

}  // namespace
