#pragma once
// One simulated camera on one pseudo-terminal, run by its own thread.
//
// It answers the host as the camera does: NAK to the probe byte, ACK, DC1 or
// NAK to commands, register values in one packet, data in numbered packets,
// 0x05 when an action's busy period ends, 0xFF when it switches itself off,
// and it changes speed when the session asks. Bytes that arrive while the
// host's port is at another speed than the camera's reach it garbled. Every
// item on the line goes into a transcript; faults are injected by the plan.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "camlink/CamProtocol.h"
#include "tools/camsim/CameraContent.h"
#include "tools/camsim/FaultPlan.h"
#include "tools/camsim/LineParser.h"
#include "tools/camsim/PseudoTerminal.h"
#include "tools/camsim/Transcript.h"

namespace camsim {

enum class Personality {
  Camera,  // answers as the camera does
  Silent,  // takes everything, answers nothing
  Echo,    // sends every byte back
};

inline constexpr int kBusyForever = -1;

struct CameraOptions {
  Personality personality = Personality::Camera;
  bool pace = false;           // bytes cross the line no faster than its speed allows, both ways
  int actionBusyMs = 20;       // how long an action keeps the camera busy; kBusyForever: it never ends
  int resendMs = 300;          // an unacknowledged packet goes again after this much silence,
  int resends = 0;             // that many times; then the camera gives up
  int partialPacketMs = 200;   // a packet that stops coming is dropped after this much silence
  uint32_t refusedSpeeds = 0;  // speed indexes (bit n: index n) a session's speed change gets NAK for
  uint32_t seed = 1;           // of the chance faults and the noise
};

class Camera {
 public:
  explicit Camera(const CameraOptions& options = {});
  ~Camera();
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  // Makes the pseudo-terminal and starts the camera's thread.
  bool Start();
  void Stop();

  // The path the host opens as its serial port.
  std::string DevicePath() const;

  void AddFault(const FaultRule& rule);
  // The camera behaves again from now on; the fault log stays.
  void ClearFaults();

  // A register's value. For the registers the content answers (the picture
  // count and sizes, the protect mode, the folder count) the value set here
  // stands in for the content's from then on.
  void SetRegister(int reg, uint32_t value);
  uint32_t Register(int reg) const;

  // The bytes a data, text or record register reads as, and what a data
  // write to it stored; bytes set here stand in for the content's.
  void SetData(int reg, std::vector<uint8_t> bytes);
  std::vector<uint8_t> Data(int reg) const;

  // The pictures and folders, changed or looked at under the camera's lock.
  void EditContent(const std::function<void(CameraContent&)>& edit);
  CameraContent Content() const;

  // Ends a busy period now, as if its time were up.
  void EndBusyNow();

  // Sends 0xFF and switches off; the next probe byte wakes it at 19200.
  void SwitchOff();
  // Ends the pseudo-terminal: the host's port hangs up and cannot reopen.
  void Unplug();

  bool IsOn() const;
  bool IsBusy() const;
  bool IsUnplugged() const;
  uint32_t Baud() const;
  // The speed the host's port is set to now, and each speed its bytes came
  // at, in order, once a change.
  uint32_t HostBaud() const;
  std::vector<uint32_t> HostBauds() const;

  Transcript GetTranscript() const;
  std::vector<FaultHit> FaultLog() const;

  // True while the camera waits for the host with nothing to do, no timer
  // running and nothing unread on the line: time that passes now cannot
  // change what it does.
  bool Quiescent() const;

  // When the camera last took bytes from the line or put bytes on it.
  std::chrono::steady_clock::time_point LastActivity() const;

 private:
  using Clock = std::chrono::steady_clock;

  // The camera's answer to one event.
  struct Answer {
    static Answer Single(uint8_t byte) {
      Answer a;
      a.bytes = {byte};
      return a;
    }
    static Answer Awaited(std::vector<uint8_t> packet) {
      Answer a;
      a.bytes = std::move(packet);
      a.packet = a.awaitAck = true;
      return a;
    }

    std::vector<uint8_t> bytes;
    bool packet = false;
    bool awaitAck = false;        // the host must acknowledge it
    uint32_t switchToBaud = 0;    // the camera changes speed once it is sent
    std::optional<int> busyWith;  // an action that begins once it is sent
  };

  struct DataWrite {
    int reg;
    uint8_t expectedSeq;
    bool done;  // the last packet came; only that one may come again
  };

  void Run();
  int NextTimeoutMs(Clock::time_point now) const;
  void OnInput(const uint8_t* bytes, size_t count);
  void Feed(uint8_t byte);
  void HandleItem(const LineItem& item);
  void RunTimers(Clock::time_point now);

  // Consults the fault plan about an event; false when a fault on what
  // arrived consumed it.
  bool TakeFaults(Event event, int number, bool isPacket, std::vector<FaultHit>* hits, const LineItem* item);
  Answer AnswerTo(Event event, const LineItem& item);
  Answer AnswerCommand(Event event, const uint8_t* data, size_t n);
  Answer HostDataPacket(uint8_t type, uint8_t seq, const uint8_t* data, size_t n);
  Answer NextDataPacket();
  void Respond(Answer answer, const std::vector<FaultHit>& hits, bool resend = false);
  void Send(const std::vector<uint8_t>& bytes, ItemKind kind);
  // How long `bytes` take on the line at the camera's speed: ten bits each.
  std::chrono::nanoseconds ByteTime(size_t bytes) const;

  // What the host reads from a register or a data register now.
  uint32_t HostValue(int reg);
  std::vector<uint8_t> HostData(int reg) const;

  void DoSwitchOff();
  void DoUnplug();
  void AbandonTransfers();
  void Wake() const;

  const CameraOptions options_;
  PseudoTerminal pty_;
  std::thread thread_;
  int wakeFd_ = -1;

  mutable std::mutex mutex_;
  bool stop_ = false;
  std::atomic<bool> idle_{false};
  std::atomic<Clock::rep> lastActivity_{0};

  // Camera state, guarded by mutex_.
  bool on_ = true;
  bool unplugged_ = false;
  uint32_t baud_ = camlink::kSpeedTable[0];
  std::vector<uint32_t> hostBauds_;
  std::array<uint32_t, camlink::kRegisterCount> registers_{};
  std::map<int, uint32_t> pinned_;  // set in place of the content's answer
  std::map<int, std::vector<uint8_t>> data_;
  CameraContent content_;
  bool uploadGuarded_ = false;  // the upload guard was set when the upload began
  LineParser parser_{From::Host};
  Clock::time_point lastInput_{};
  Clock::time_point lineFree_{};    // when the camera's last paced byte is out
  Clock::time_point lineInFree_{};  // when the host's last byte has come in
  FaultPlan faults_;
  Transcript transcript_;

  bool busy_ = false;
  std::optional<Clock::time_point> busyEnd_;
  bool powerOffWhenIdle_ = false;

  bool awaiting_ = false;  // lastPacket_ waits for the host's ACK
  std::vector<uint8_t> lastPacket_;
  Clock::time_point resendAt_{};
  int resendsLeft_ = 0;

  // A data read in progress, of the bytes the register held when it began.
  std::optional<int> readReg_;
  std::vector<uint8_t> readBytes_;
  size_t readOffset_ = 0;
  uint8_t readSeq_ = 0;
  bool readDone_ = false;

  std::optional<DataWrite> write_;
};

}  // namespace camsim
