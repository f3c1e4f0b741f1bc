#pragma once
// One serial port, COM1 to COM4, opened raw and held exclusively.
//
// COM<n> names a device path: $SNAPDECK_COM<n> when set, else the user hive's
// value "COM<n>" under Platform\Ports, else /dev/ttyS<n-1>. Reads and writes
// wait on poll deadlines counted on platform::TickCount, so a test that drives
// the tick count also drives the time-outs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <termios.h>

namespace platform {

class SerialPort {
 public:
  static constexpr int kFirstPort = 1;
  static constexpr int kLastPort = 4;

  // The device path of COM<port>; empty for a port outside 1..4.
  static std::string DevicePath(int port);

  // Bits per second of a termios speed code; 0 for a code it does not use.
  static uint32_t BaudOf(speed_t code);

  // Test hook: called after every complete write on any port with the number
  // of bytes written, so a test that drives the tick count knows bytes are on
  // their way before the other end sees them. An empty function removes it.
  static void SetWriteObserver(std::function<void(size_t count)> observer);

  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens COM<port> raw at `baud` with `dataBits` (5..8), no parity, one stop
  // bit, no flow control. Fails while this object holds a port or anyone else
  // holds the device (flock); a failed open leaves nothing open.
  bool Open(int port, uint32_t baud, int dataBits);

  // False when nothing was open or closing failed; the port is released anyway.
  bool Close();

  bool IsOpen() const { return fd_ >= 0; }
  int Handle() const { return fd_; }

  // Reads up to `count` bytes within `timeoutMs`: the number that arrived,
  // which may be short or 0, or -1 when the port fails or hangs up.
  int Read(void* buffer, size_t count, uint32_t timeoutMs);

  // Writes every byte within `timeoutMs`, then waits until they have gone out.
  // A short write is a failure.
  bool Write(const void* data, size_t count, uint32_t timeoutMs);

  // Changes the kept settings and applies them.
  bool SetBaud(uint32_t baud);
  bool SetFlowControl(bool hardware, bool software);

  // Applies the kept settings again, unchanged.
  bool ApplySettings();

 private:
  // Reads or writes up to `count` bytes within `timeoutMs`: the number moved,
  // or -1 when the port fails or hangs up.
  int Transfer(bool reading, uint8_t* bytes, size_t count, uint32_t timeoutMs);

  // Waits for `events` at most `timeoutMs`; false when the port failed.
  bool Wait(short events, uint32_t timeoutMs) const;

  int fd_ = -1;
  termios settings_{};
};

}  // namespace platform
