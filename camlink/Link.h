#pragma once
// The link core: the link's global state, reply bytes, the line's preamble,
// readiness, busy periods and reconnection. The exchanges built on it are in
// Transfers.h.

#include <cstddef>
#include <cstdint>

#include "camlink/FunctionRef.h"
#include "camlink/LinkStateTable.h"
#include "camlink/Snaplink32.h"

namespace camlink {

// A transfer that a reconnect interrupted; it starts over from its selection.
inline constexpr int kInterrupted = -2;

struct LinkGlobals {
  int state = kCamStateClosed;
  int error = kCamOk;
  int port = -1;        // COM port of the camera, -1 while none is known
  int speedIndex = 0;   // into kSpeedTable; sessions start at 0
  bool readyRead = false;    // a session open at this speed has read the ready register
  bool reconnected = false;  // a reconnect happened since the transfer began
  bool replySent = false;    // the library itself sent ACK, NAK or CAN
  uint8_t txSeq = 0;
  uint8_t rxSeq = 0;
  uint32_t busyStart = 0;     // tick of the acknowledged action
  uint32_t busyDuration = 0;  // ms from busyStart to the deadline
  uint32_t lastPoll = 0;
  bool polledWhileBusy = false;
  CamProgressCallback callback = nullptr;
  intptr_t callbackUser = 0;
};

extern LinkGlobals g_link;

// The error register takes the code and the state follows it; returns the code.
int link_set_error(int code);
// The error register takes the code; the state stays.
void link_count_retry(int code);

// Writes a packet in three parts (type; subtype and length; the rest) with a
// pause of over 1 ms between them: 1, or the port's failure.
int link_send_packet(const uint8_t* packet, size_t length);

// Up to `tries` reads of 500 ms: the byte, -1 when none came, 17 when the port failed.
int link_read_byte(int tries);

int link_send_ack();
// NAK or CAN after the camera-off check: 0, or 20 when the camera is off.
int link_send_control(uint8_t byte);

void link_pause_after_reply();
// 1 when the camera reports itself switched off within 20 ms.
int link_check_off();
void link_drain();

// Up to four probes of the line: true when a camera answers with NAK.
bool link_handshake();

int link_ensure_ready();
int link_reconnect();
// 1 while the camera is still busy, else 0.
int link_poll_busy();

// Runs a command's exchange after the readiness check, reconnecting and
// repeating while the camera reports itself switched off (at most four
// reconnects). An interruptible command answers kInterrupted instead of
// repeating after a reconnect. The caller records the result.
int link_run_command(FunctionRef<int()> exchange, bool interruptible);

// Receives one packet at the current speed (link_receive_packet on the port).
int link_receive(uint8_t* buffer, int headTicks);

}  // namespace camlink
