#pragma once
// Helpers of the transfer tests: pictures put into a simulated camera, the
// progress the library reports, and the host's packets on the line.

#include <cstdint>
#include <vector>

#include "LinkTestSupport.h"
#include "tools/camsim/CameraContent.h"

namespace camlink_test {

using Bytes = std::vector<uint8_t>;

// Puts a picture of `size` bytes into the camera's current folder; its bytes.
inline Bytes AddPicture(camsim::Camera& camera, size_t size, uint32_t number = 1) {
  camsim::Picture picture = camsim::MakePicture("root", number, size);
  const Bytes jpeg = picture.jpeg;
  camera.EditContent([&](camsim::CameraContent& c) { c.AddPicture(c.CurrentFolder(), std::move(picture)); });
  return jpeg;
}

// Records the percents the library reports; answers 0 (stop) at call `stopAt`.
struct ProgressLog {
  std::vector<int> percents;
  int stopAt = -1;

  static int Callback(intptr_t user, int reserved, int percent) {
    auto* log = reinterpret_cast<ProgressLog*>(user);
    EXPECT_EQ(reserved, 0);
    log->percents.push_back(percent);
    return static_cast<int>(log->percents.size()) - 1 == log->stopAt ? 0 : 1;
  }

  // Registers the log with the library until it goes.
  explicit ProgressLog(int stop = -1) : stopAt(stop) {
    Cam_setup_callback(&ProgressLog::Callback, reinterpret_cast<intptr_t>(this));
  }
  ~ProgressLog() { Cam_setup_callback(nullptr, 0); }
};

// The host's packets that carry command `command` for register `reg`.
inline int CommandCount(const camsim::Camera& camera, uint8_t command, int reg) {
  int count = 0;
  for (const Bytes& p : SettledTranscript(camera).Packets(camsim::From::Host))
    count += p.size() > 6 && p[0] == 0x1B && p[4] == command && p[5] == reg;
  return count;
}

// A command the host sent: the command byte, its register or action code,
// and the written value or the action's argument (-1 for the others).
struct Command {
  int command;
  int number;
  int64_t value;
  bool operator==(const Command&) const = default;
};

// The commands the host sent, leaving out the session's 'S' packets and the
// ready register reads of session opens.
inline std::vector<Command> HostCommands(const camsim::Camera& camera) {
  std::vector<Command> out;
  for (const Bytes& p : SettledTranscript(camera).Packets(camsim::From::Host)) {
    if (p.size() < 8 || p[0] != 0x1B || p[1] != 'C' || (p[4] == 1 && p[5] == 18))
      continue;
    int64_t value = -1;
    if (p[4] == 0 && p.size() == 12)
      value = p[6] | p[7] << 8 | p[8] << 16 | static_cast<int64_t>(p[9]) << 24;
    else if (p[4] == 2 && p.size() == 9)
      value = p[6];
    out.push_back({p[4], p[5], value});
  }
  return out;
}

// A buffer of `size` bytes followed by guard bytes that must stay as they are.
struct GuardedBuffer {
  static constexpr size_t kGuard = 64;
  explicit GuardedBuffer(size_t size) : bytes(size + kGuard, 0xA5), size(size) {}
  uint8_t* data() { return bytes.data(); }
  Bytes Content() const { return Bytes(bytes.begin(), bytes.begin() + size); }
  bool GuardIntact() const {
    for (size_t i = size; i < bytes.size(); ++i) {
      if (bytes[i] != 0xA5)
        return false;
    }
    return true;
  }
  Bytes bytes;
  size_t size;
};

}  // namespace camlink_test
