#pragma once
// The camera's end of a pseudo-terminal. The host opens the device path as
// its serial port; this side keeps a handle on the device too, so the host
// can close and reopen it, and reads the speed the host set.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace camsim {

class PseudoTerminal {
 public:
  PseudoTerminal() = default;
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Makes the pair, the device side raw at 19200 bits per second.
  bool Open();
  bool IsOpen() const { return master_ >= 0; }

  // The device path the host opens.
  const std::string& DevicePath() const { return path_; }

  // The camera's side, for poll.
  int Fd() const { return master_; }

  // Bits per second the host's side is set to; 0 when unknown.
  uint32_t HostBaud() const;

  // Bytes the host wrote that this side has not read yet.
  int PendingInput() const;

  // Reads what is there without waiting: the count, 0 when nothing was.
  int Read(uint8_t* buffer, size_t size);

  // Writes every byte, waiting while the host is slow to read.
  bool Write(const uint8_t* bytes, size_t count);

  // Ends the camera's side: the host's port hangs up and the device path goes
  // away. The device stays held, so that its number is not given to another
  // pseudo-terminal (which the host might then open) until Close.
  void Unplug();

  // Ends the pair.
  void Close();

 private:
  std::atomic<int> master_{-1};  // read by other threads through HostBaud and PendingInput
  int device_ = -1;  // kept open so the host can close and reopen
  std::string path_;
};

}  // namespace camsim
