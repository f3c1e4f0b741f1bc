// The Com functions: one serial port at a time, held in global state.

#include "camlink/ComPort.h"

#include <new>

#include "camlink/Snaplink32.h"
#include "platform/SerialPort.h"
#include "platform/Ticks.h"

namespace camlink {
namespace {

platform::SerialPort g_port;
int g_openPort = -1;

// Write time-out: 200 ms a byte and 800 ms more.
constexpr uint64_t kWriteMsPerByte = 200;
constexpr uint64_t kWriteMsConstant = 800;
constexpr uint64_t kMaxTimeoutMs = 0x7FFFFFFF;

uint32_t ClampMs(uint64_t ms) { return static_cast<uint32_t>(ms < kMaxTimeoutMs ? ms : kMaxTimeoutMs); }

}  // namespace

}  // namespace camlink

using camlink::g_openPort;
using camlink::g_port;

extern "C" {

int ComOpen(const char* /*name*/, int port, int baud, int byteSize, int /*unused1*/, int /*unused2*/,
            int /*inQueue*/, int /*outQueue*/) noexcept {
  if (g_openPort != -1 || baud <= 0)
    return -1;
  // Finding the device's path allocates; running short is a port that does not open.
  try {
    if (!g_port.Open(port, static_cast<uint32_t>(baud), byteSize & 0xFF))
      return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  g_openPort = port;
  return port;
}

int ComClose(int port) noexcept {
  if (g_openPort == -1 || port != g_openPort)
    return -1;
  g_openPort = -1;  // the device is released even when close reports a failure
  return g_port.Close() ? 1 : -1;
}

int ComReadTimed(int /*port*/, char* buffer, int count, int ticks) noexcept {
  if (count < 0 || ticks < 0 || (buffer == nullptr && count > 0))
    return -1;
  const uint32_t timeoutMs = ticks == 0 ? 2 : camlink::ClampMs(static_cast<uint64_t>(ticks) * 10);
  return g_port.Read(buffer, static_cast<size_t>(count), timeoutMs);
}

int ComReadBufToQuiet(int port, char* buffer, int /*size*/, int flag) noexcept {
  if (g_openPort == -1 || port != g_openPort || flag <= 0)
    return -1;
  char scratch;
  char* into = buffer ? buffer : &scratch;
  const uint32_t start = platform::TickCount();
  size_t count = 0;
  while (!camlink::DrainLimitReached(start, count) && ComReadTimed(port, into, 1, 1) == 1)
    ++count;
  return static_cast<int>(count);
}

int ComWrite(int /*port*/, const char* buffer, int count) noexcept {
  if (count < 0 || (buffer == nullptr && count > 0))
    return -1;
  const uint32_t timeoutMs =
      camlink::ClampMs(camlink::kWriteMsPerByte * static_cast<uint64_t>(count) + camlink::kWriteMsConstant);
  return g_port.Write(buffer, static_cast<size_t>(count), timeoutMs) ? 1 : -1;
}

int ComPutc(int port, int ch) noexcept {
  const char c = static_cast<char>(ch);
  return ComWrite(port, &c, 1);
}

int ComSetBaud(int /*port*/, int baud) noexcept {
  return baud > 0 && g_port.SetBaud(static_cast<uint32_t>(baud)) ? 1 : -1;
}

int ComSetFlow(int /*port*/, int mode) noexcept {
  bool ok;
  switch (mode) {
    case 0: ok = g_port.SetFlowControl(true, false); break;
    case 1: ok = g_port.SetFlowControl(false, true); break;
    case 2: ok = g_port.SetFlowControl(false, false); break;
    default: ok = g_port.ApplySettings(); break;
  }
  return ok ? 1 : -1;
}

int ComGetHandle(int /*port*/) noexcept { return g_port.Handle(); }

int ComSleepMS(int /*port*/, int milliseconds) noexcept {
  platform::Delay(milliseconds > 0 ? static_cast<uint32_t>(milliseconds) : 0);
  return 1;
}

}  // extern "C"
