#include "shell/core/SerialDevices.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/Registry.h"
#include "platform/SerialPort.h"
#include "shell/core/CommandStrings.h"

namespace shell {

namespace {

namespace fs = std::filesystem;

bool HasPrefixedName(const fs::path& path, const std::string& prefix) {
  const std::string name = path.filename().string();
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// A built-in port answers when it opens as a terminal and its driver knows
// a UART behind it; most machines list ttyS0..ttyS31 with none there.
bool BuiltInPortAnswers(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno == EACCES || errno == EBUSY;  // there, but not ours to open now
  termios settings;
  bool answers = tcgetattr(fd, &settings) == 0;
  serial_struct info{};
  if (answers && ioctl(fd, TIOCGSERIAL, &info) == 0)
    answers = info.type != PORT_UNKNOWN;
  close(fd);
  return answers;
}

// The by-id links of the devices they name.
std::map<std::string, std::string> StableNames(const std::string& devFolder) {
  std::map<std::string, std::string> names;
  std::error_code error;
  for (const fs::directory_entry& link : fs::directory_iterator(devFolder + "/serial/by-id", error)) {
    const fs::path target = fs::canonical(link.path(), error);
    if (!error)
      names.emplace(target.string(), link.path().string());
  }
  return names;
}

}  // namespace

std::vector<SerialDevice> ListSerialDevices(const std::string& devFolder) {
  constexpr std::array<const char*, 3> kKinds = {"ttyS", "ttyUSB", "ttyACM"};
  const std::map<std::string, std::string> stable = StableNames(devFolder);
  std::vector<SerialDevice> devices;
  for (const char* kind : kKinds) {
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(devFolder, error)) {
      if (!HasPrefixedName(entry.path(), kind) || !std::isdigit(static_cast<unsigned char>(
                                                      entry.path().filename().string()[std::string(kind).size()])))
        continue;
      const std::string path = entry.path().string();
      if (std::string(kind) == "ttyS" && !BuiltInPortAnswers(path))
        continue;
      found.push_back(path);
    }
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& path : found) {
      std::error_code canonicalError;
      const std::string real = fs::canonical(path, canonicalError).string();
      const auto link = stable.find(canonicalError ? path : real);
      if (link == stable.end()) {
        devices.push_back({path, path, path});
        continue;
      }
      const std::string name = fs::path(link->second).filename().string();
      devices.push_back({link->second, path, name + " (" + path + ")"});
    }
  }
  return devices;
}

bool MapComSlot(int slot, const std::string& device) {
  if (slot < platform::SerialPort::kFirstPort || slot > platform::SerialPort::kLastPort ||
      platform::SerialPort::DevicePath(slot) == device)
    return false;
  platform::RegKey key{};
  if (platform::RegCreateKey(platform::HKEY_CURRENT_USER, "Platform\\Ports", &key) != platform::kRegOk)
    return false;
  const std::string name = "COM" + std::to_string(slot);
  const bool stored = platform::RegSetString(key, name.c_str(), device.c_str()) == platform::kRegOk;
  platform::RegCloseKey(key);
  return stored;
}

std::string PortPermissionProblem(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return {};
  }
  if (errno != EACCES && errno != EPERM)
    return {};
  struct stat info;
  std::string group = "dialout";
  if (stat(path.c_str(), &info) == 0)
    if (const struct group* owner = getgrgid(info.st_gid))
      group = owner->gr_name;
  char text[1024];
  std::snprintf(text, sizeof text, CommandString(kStringPortPermission), path.c_str(), group.c_str());
  return text;
}

}  // namespace shell
