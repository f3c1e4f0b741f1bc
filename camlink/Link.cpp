/*
 * Runs the serial session with the camera from the state kept in g_link. Choosing a port and a
 * speed only records them, and the port is closed again; opening the session then reopens it at
 * 19200, finds the camera with a probe and moves both ends to the chosen speed. Commands go
 * through link_run_command, which waits out a busy camera, reconnects one that switched off and
 * repeats the exchange. Results pass through link_set_error, so the error code and the session
 * state move together.
 */
#include "camlink/Link.h"

#include "camlink/CamPacket.h"
#include "camlink/CamProtocol.h"
#include "camlink/ComPort.h"
#include "camlink/Transfers.h"
#include "platform/Ticks.h"

namespace camlink {

LinkGlobals g_link;

namespace {

constexpr int kReplyTicks = 50;       // 500 ms for one reply byte
constexpr int kOffCheckTicks = 2;     // 20 ms
constexpr uint32_t kReplyPauseMs = 50;
constexpr uint32_t kPartPauseMs = 2;  // over 1 ms between the parts of a packet
constexpr uint32_t kSessionSettleMs = 50;
// Four reconnects allow up to five runs of the same exchange.
constexpr int kMaxReconnects = 4;
constexpr int kProbes = 4;
constexpr int kFirstProbeTries = 4;
constexpr int kOpenAttempts = 7;
constexpr uint32_t kOpenRetryMs = 100;
constexpr uint32_t kBusyPollIntervalMs = 2000;
constexpr int kLinkBaud = 19200;  // every session starts here
constexpr int kPushReadTicks = 3;

int WriteBytes(const uint8_t* bytes, size_t n) {
  return ComWrite(g_link.port, reinterpret_cast<const char*>(bytes), static_cast<int>(n));
}

int ReadBytes(uint8_t* bytes, int count, int ticks) {
  return ComReadTimed(g_link.port, reinterpret_cast<char*>(bytes), count, ticks);
}

// Opens `port` at the link's starting speed, retrying 100 ms apart.
bool OpenPort(int port, int attempts) {
  for (int i = 0; i < attempts; ++i) {
    // The pause comes before a retry and not after the last failure, so seven attempts wait 6 x
    // 100 = 600 ms in all.
    if (i > 0)
      platform::Delay(kOpenRetryMs);
    if (ComOpen(nullptr, port, kLinkBaud, 8, 1, 1, 4096, 4096) == port)
      return true;
  }
  return false;
}

int OpenSession() {
  if (g_link.port == -1)
    return link_set_error(kCamNoPort);
  g_link.replySent = false;
  const uint32_t targetBaud = kSpeedTable[g_link.speedIndex];
  if (g_link.state != kCamStateClosed) {
    // Marked closed before the call, because ComClose gives up the port even when it reports a
    // failure.
    g_link.state = kCamStateClosed;
    if (ComClose(g_link.port) != 1)
      return link_set_error(kCamCloseFailed);
  }
  if (!OpenPort(g_link.port, 1))
    return link_set_error(kCamSessionOpenFailed);
  g_link.state = kCamStateReady;
  ComSetFlow(g_link.port, 2);
  link_drain();
  if (!link_handshake())
    return link_set_error(kCamNoAnswer);
  // The request goes out at 19200, where both ends still are; the port follows once the write has
  // succeeded. Changing the port first would send the request at a speed the camera is not yet
  // using.
  if (const int code = link_write_register(static_cast<uint32_t>(g_link.speedIndex), kRegSpeed, kSubtypeSpeed))
    return link_set_error(code);
  if (ComSetBaud(g_link.port, static_cast<int>(targetBaud)) != 1)
    return link_set_error(kCamSessionOpenFailed);
  // Read once for each choice of speed: Cam_set_speed clears the flag, so a reconnect reads the
  // register again.
  if (!g_link.readyRead) {
    uint32_t ready;
    if (link_read_register(&ready, kRegReady) != kCamOk)
      return link_set_error(kCamSessionOpenFailed);
    g_link.readyRead = true;
  }
  platform::Delay(kSessionSettleMs);
  return link_set_error(kCamOk);
}

int CloseSession() {
  if (g_link.state == kCamStateClosed)
    return link_set_error(kCamOk);
  // The chosen speed is lost here. A caller that wants to reopen at the same speed must save the
  // index first, as link_reconnect does.
  g_link.speedIndex = 0;
  // Back to the starting speed; a camera that is off answers nothing.
  if (link_write_register(0, kRegSpeed, kSubtypeSpeed) == kCamOk)
    platform::Delay(kSessionSettleMs);
  if (ComClose(g_link.port) != 1)
    return link_set_error(kCamCloseFailed);
  g_link.state = kCamStateClosed;
  return link_set_error(kCamOk);
}

}  // namespace

bool DrainLimitReached(uint32_t startTick, size_t bytes) {
  return bytes >= kDrainMaxBytes || platform::TickCount() - startTick >= kDrainMaxMs;
}

int link_set_error(int code) {
  g_link.error = code;
  g_link.state = link_next_state(g_link.state, code);
  return code;
}

// Records why a try failed but leaves the state alone, so a retry inside an exchange does not end
// the session.
void link_count_retry(int code) { g_link.error = code; }

// Sends the first byte, the rest of the header and the remainder as three writes with a pause
// between them. `length` must be at least kHeaderSize, or the unsigned third part wraps. A failed
// write returns at once, with the packet partly sent.
int link_send_packet(const uint8_t* packet, size_t length) {
  const size_t parts[3] = {1, kHeaderSize - 1, length - kHeaderSize};
  size_t at = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0)
      platform::Delay(kPartPauseMs);
    const int r = WriteBytes(packet + at, parts[i]);
    if (r != 1)
      return r;
    at += parts[i];
  }
  return 1;
}

int link_read_byte(int tries) {
  for (int i = 0; i < tries; ++i) {
    // Waiting for the camera takes the place of the pause after our last reply, so
    // link_pause_after_reply has nothing left to wait for.
    g_link.replySent = false;
    uint8_t b;
    const int n = ReadBytes(&b, 1, kReplyTicks);
    if (n < 0)
      return kCamPortReadFailed;
    if (n == 1)
      return b;
  }
  return -1;
}

int link_send_ack() {
  const int r = ComPutc(g_link.port, kAck);
  g_link.replySent = true;
  return r;
}

// Unlike link_send_ack, this listens up to 20 ms for the switched-off byte first. If another byte
// turns up instead, the line is drained before the control byte goes out.
int link_send_control(uint8_t byte) {
  if (link_check_off())
    return kCamSwitchedOff;
  ComPutc(g_link.port, byte);
  g_link.replySent = true;
  return kCamOk;
}

void link_pause_after_reply() {
  if (!g_link.replySent)
    return;
  g_link.replySent = false;
  platform::Delay(kReplyPauseMs);
}

int link_check_off() {
  uint8_t b;
  if (ReadBytes(&b, 1, kOffCheckTicks) != 1)
    return 0;
  if (b == kSwitchedOff)
    g_link.state = kCamStateOff;
  link_drain();
  return b == kSwitchedOff ? 1 : 0;
}

void link_drain() {
  // One byte is enough: ComReadBufToQuiet stores each byte it reads at the same address.
  char scratch;
  const uint32_t start = platform::TickCount();
  size_t total = 0;
  for (;;) {
    const int n = ComReadBufToQuiet(g_link.port, &scratch, 1, 1);
    if (n <= 0)
      return;
    total += static_cast<size_t>(n);
    if (DrainLimitReached(start, total))
      return;
  }
}

// On a silent line the first probe waits 4 x 500 ms; the missing reply clears onlyZeros, and the
// other three wait 500 ms each, about 3.5 s in all.
bool link_handshake() {
  bool onlyZeros = true;  // an echoing line answers the probe with itself
  for (int probe = 0; probe < kProbes; ++probe) {
    ComPutc(g_link.port, kProbe);
    const int reply = link_read_byte(onlyZeros ? kFirstProbeTries : 1);
    if (reply == kNak)
      return true;
    if (reply != kProbe)
      onlyZeros = false;
    link_drain();
  }
  return false;
}

int link_ensure_ready() {
  switch (g_link.state) {
    case kCamStateReady:
      return kCamOk;
    case kCamStateBusy:
      while (link_poll_busy()) {
      }
      // The end of the busy wait does not prove the camera is ready, since it may have switched
      // off or run out of time, so the ready register decides.
      return Cam_ready() ? kCamOk : kCamNoAnswer;
    default:
      return link_reconnect();
  }
}

int link_reconnect() {
  const int port = g_link.port;
  const int speedIndex = g_link.speedIndex;
  // A camera that is off cannot take the speed reset, so CloseSession is skipped and OpenSession
  // closes the port itself.
  if (g_link.state != kCamStateClosed && g_link.state != kCamStateOff)
    CloseSession();
  Cam_set_speed(speedIndex);
  Cam_set_port(port);  // refused while the session is not closed, which is harmless
  g_link.reconnected = true;
  return OpenSession();
}

// Returns 1 while the camera is still busy. Silence or an unknown byte counts as busy until
// busyDuration has passed; then the link reconnects and the outcome is left in g_link, so 0 means
// only that the wait is over.
int link_poll_busy() {
  if (g_link.state != kCamStateBusy)
    return 0;
  const int reply = link_read_byte(1);
  if (reply == kReadyAgain) {
    g_link.state = kCamStateReady;
    return 0;
  }
  if (reply == kSwitchedOff) {
    g_link.state = kCamStateOff;
    return 0;
  }
  if (platform::TickCount() - g_link.busyStart < g_link.busyDuration)
    return 1;
  g_link.state = kCamStateError;
  link_reconnect();
  return 0;
}

int link_run_command(FunctionRef<int()> exchange, bool interruptible) {
  if (const int code = link_ensure_ready())
    return code;
  for (int reconnects = 0;; ++reconnects) {
    const int code = exchange();
    if (code != kCamSwitchedOff || reconnects == kMaxReconnects)
      return code;
    if (const int failed = link_reconnect())
      return failed;
    // A later packet of a transfer cannot be repeated by itself after a reconnect, so the caller
    // is told to start over.
    if (interruptible)
      return kInterrupted;
  }
}

int link_receive(uint8_t* buffer, int headTicks) {
  const auto read = [](uint8_t* bytes, int count, int ticks) { return ReadBytes(bytes, count, ticks); };
  return link_receive_packet(read, buffer, headTicks, kSpeedTable[g_link.speedIndex]);
}

}  // namespace camlink

using camlink::g_link;

extern "C" {

int Cam_reset_dll(void) noexcept {
  if (g_link.state != kCamStateClosed)
    ComClose(g_link.port);
  // The camera is not told: its speed is not set back, as CloseSession would do. The progress
  // callback is reset along with the rest.
  g_link = camlink::LinkGlobals{};
  return kCamOk;
}

// Port 0 searches 1 to 4 and keeps the first where a camera answers; a named port only has to
// open. An argument out of range leaves the earlier port in place, while a failed search or open
// sets it to -1.
int Cam_set_port(int port) noexcept {
  if (g_link.state != kCamStateClosed)
    return camlink::link_set_error(kCamRefused);
  if (port < 0 || port > 4) {
    camlink::link_set_error(kCamBadArgument);
    return -1;
  }
  const int first = port == 0 ? 1 : port;
  const int last = port == 0 ? 4 : port;
  for (int p = first; p <= last; ++p) {
    if (!camlink::OpenPort(p, camlink::kOpenAttempts))
      continue;
    bool found = true;  // a port named by the caller needs no probe
    if (port == 0) {
      // The drain and handshake use g_link.port, so it must hold the candidate before they run.
      g_link.port = p;
      ComSetFlow(p, 2);
      camlink::link_drain();
      found = camlink::link_handshake();
    }
    ComClose(p);
    if (found) {
      g_link.state = kCamStateClosed;
      g_link.port = p;
      camlink::link_set_error(kCamOk);
      return p;
    }
  }
  g_link.state = kCamStateClosed;
  g_link.port = -1;
  camlink::link_set_error(kCamNoPort);
  return -1;
}

// Takes effect at the next OpenSession; the open port's speed is not touched. An index out of
// range falls back to 0 and reports a bad argument.
int Cam_set_speed(int speedIndex) noexcept {
  g_link.readyRead = false;
  if (speedIndex < camlink::kFirstSpeedIndex || speedIndex > camlink::kLastSpeedIndex) {
    g_link.speedIndex = 0;
    return camlink::link_set_error(kCamBadArgument);
  }
  g_link.speedIndex = speedIndex;
  return camlink::link_set_error(kCamOk);
}

int Cam_session_enabled(int enable) noexcept {
  if (enable == 1)
    return camlink::OpenSession();
  if (enable == 0)
    return camlink::CloseSession();
  return camlink::link_set_error(kCamBadArgument);
}

int Cam_get_state(void) noexcept {
  // A poll can block for 500 ms, so a caller asking in a loop gets the stored state between polls,
  // which are over 2 s apart.
  if (g_link.state == kCamStateBusy &&
      (!g_link.polledWhileBusy || platform::TickCount() - g_link.lastPoll > camlink::kBusyPollIntervalMs)) {
    g_link.lastPoll = platform::TickCount();
    g_link.polledWhileBusy = true;
    camlink::link_poll_busy();
  }
  return g_link.state;
}

int Cam_ready(void) noexcept {
  if (camlink::link_poll_busy())
    return 0;
  return camlink::link_get_register(camlink::kRegReady, false) == 1 ? 1 : 0;
}

int Cam_error(void) noexcept { return g_link.error; }

int Cam_setup_callback(CamProgressCallback callback, intptr_t user) noexcept {
  g_link.callback = callback;
  g_link.callbackUser = callback ? user : 0;
  return kCamOk;
}

int Cam_get_com_handle(void) noexcept { return ComGetHandle(g_link.port); }

// Mode 0 resets everything and opens the port at 19200 with no handshake, mode 1 closes it, and
// mode 2 listens 30 ms for a NAK, taking the byte off the line. Modes 1 and 2 do nothing unless
// the state is ready.
int Cam_push_comm_open(int port, int mode) noexcept {
  switch (mode) {
    case 0:
      Cam_reset_dll();
      if (port < 1 || port > 4)
        return camlink::link_set_error(kCamBadArgument);
      if (!camlink::OpenPort(port, 1))
        return camlink::link_set_error(kCamNoPort);
      g_link.port = port;
      g_link.state = kCamStateReady;
      ComSetFlow(port, 2);
      camlink::link_drain();
      return camlink::link_set_error(kCamOk);
    case 1:
      if (g_link.state == kCamStateReady) {
        ComClose(g_link.port);
        g_link.state = kCamStateClosed;
      }
      return kCamOk;
    case 2: {
      if (g_link.state != kCamStateReady)
        return kCamOk;
      uint8_t b;
      return camlink::ReadBytes(&b, 1, camlink::kPushReadTicks) == 1 && b == camlink::kNak ? kCamNakToWrite : kCamOk;
    }
    default:
      return camlink::link_set_error(kCamBadArgument);
  }
}

}  // extern "C"
