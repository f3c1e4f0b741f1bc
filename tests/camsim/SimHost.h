#pragma once
// The host's end of a simulated camera's line for the simulator's own tests:
// a raw serial port on the camera's device path, and the bytes that came.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/SerialPort.h"
#include "tools/camsim/Camera.h"

namespace camsim_test {

using Bytes = std::vector<uint8_t>;

class SimHost {
 public:
  explicit SimHost(const camsim::Camera& camera) : camera_(camera) { Open(); }

  bool Open() {
    setenv("SNAPDECK_COM1", camera_.DevicePath().c_str(), 1);
    return port_.Open(1, 19200, 8);
  }
  void Close() { port_.Close(); }
  bool SetBaud(uint32_t baud) { return port_.SetBaud(baud); }

  bool Send(const Bytes& bytes) { return port_.Write(bytes.data(), bytes.size(), 2000); }

  // Takes what the camera sends: `expected` bytes within two seconds, then
  // whatever else follows within 100 ms.
  Bytes Answer(size_t expected) {
    Bytes got(expected);
    int n = expected ? port_.Read(got.data(), expected, 2000) : 0;
    got.resize(n > 0 ? n : 0);
    uint8_t buf[4096];
    while (n >= 0 && (n = port_.Read(buf, sizeof buf, 100)) > 0)
      got.insert(got.end(), buf, buf + n);
    lastRead_ = n;
    return got;
  }

  // Sends, then takes the answer.
  Bytes Exchange(const Bytes& bytes, size_t expected) {
    Send(bytes);
    return Answer(expected);
  }

  // The result of the last read: -1 after a hang-up.
  int LastRead() const { return lastRead_; }

 private:
  const camsim::Camera& camera_;
  platform::SerialPort port_;
  int lastRead_ = 0;
};

}  // namespace camsim_test
