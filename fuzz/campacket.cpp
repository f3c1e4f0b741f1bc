// Bytes from the camera's line. First received as one packet in pieces whose
// sizes the input chooses, checked, and the sound decoder run over the same
// bytes. Then the link itself runs commands (data, text and record reads,
// register reads, writes and actions with their acknowledgements, busy
// periods and reconnects) over a port that answers with the input's bytes
// on a clock of its own. Nothing may be read or written outside the buffers.
//
// Input: piece size and expected sequence number, then the packet's line;
// for the link, the three bytes after the first two select its commands and
// the rest is its line: bursts of a head byte (bit 7: the line is quiet
// first; bits 0..6: the length) and their bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Guarded.h"
#include "camlink/AdpcmDecoder.h"
#include "camlink/CamPacket.h"
#include "camlink/CamProtocol.h"
#include "camlink/ComPort.h"
#include "camlink/DataTransfers.h"
#include "camlink/Snaplink32.h"
#include "platform/Ticks.h"

namespace {

// The far end of the port: what the input says the camera sends.
struct FakeLine {
  const uint8_t* bytes = nullptr;
  size_t left = 0;          // bytes of the input after the current burst
  size_t burst = 0;         // bytes of the current burst not yet read
  bool quietFirst = false;  // the line falls quiet before the current burst
  uint32_t now = 0;         // the clock, in ms
  int open = -1;            // the open port
};

FakeLine g_line;

// Takes the next burst's head: bit 7 a quiet period first, bits 0..6 the
// number of bytes. False when the input is used up.
bool NextBurst() {
  if (g_line.left == 0)
    return false;
  const uint8_t head = g_line.bytes[0];
  ++g_line.bytes;
  --g_line.left;
  g_line.burst = std::min<size_t>(head & 0x7F, g_line.left);
  g_line.quietFirst = (head & 0x80) != 0;
  g_line.left -= g_line.burst;
  return true;
}

// A read gathers bytes until it has them all or the line falls quiet, which
// costs it its whole wait.
int ReadLine(char* buffer, int count, int ticks) {
  if (count < 0 || (buffer == nullptr && count > 0))
    return -1;
  size_t got = 0;
  while (got < static_cast<size_t>(count)) {
    if (g_line.burst == 0 && !g_line.quietFirst && !NextBurst())
      break;
    if (g_line.quietFirst) {
      g_line.quietFirst = false;
      break;
    }
    const size_t n = std::min(g_line.burst, static_cast<size_t>(count) - got);
    std::memcpy(buffer + got, g_line.bytes, n);
    g_line.bytes += n;
    g_line.burst -= n;
    got += n;
  }
  g_line.now += got < static_cast<size_t>(count) ? static_cast<uint32_t>(ticks == 0 ? 2 : ticks * 10) : 1;
  return static_cast<int>(got);
}

using fuzztest::Guarded;

int KeepGoing(intptr_t, int, int percent) {
  if (percent < 0 || percent > 100)
    __builtin_trap();
  return 1;
}

template <typename Record>
void ReadRecord(int (*get)(int, Record*)) {
  Guarded record(sizeof(Record));
  get(1, reinterpret_cast<Record*>(record.bytes.data()));
  record.Check();
}

// One command the selector names, with a size the line's own answers may give.
void RunCommand(uint8_t selector) {
  const int capacity = 64 << (selector >> 5);  // 64 bytes to 8 KiB
  switch (selector % 16) {
    case 0: {
      Guarded picture(static_cast<size_t>(capacity));
      Cam_get_picture_buffer(picture.bytes.data(), 1, capacity);
      picture.Check();
      break;
    }
    case 1: {
      Guarded audio(static_cast<size_t>(capacity));
      Cam_get_audio_buffer(audio.bytes.data(), 1, capacity);
      audio.Check();
      break;
    }
    case 2: {
      Guarded picture(static_cast<size_t>(capacity));
      Guarded audio(static_cast<size_t>(capacity));
      Cam_get_picture_audio_buffer(picture.bytes.data(), capacity, audio.bytes.data(), capacity, 1);
      picture.Check();
      audio.Check();
      break;
    }
    case 3:
      ReadRecord(Cam_get_picture_info);
      break;
    case 4:
      ReadRecord(Cam_get_folder_info);
      break;
    case 5: {
      Guarded record(sizeof(CamColorBalance));
      Cam_get_color_bal(reinterpret_cast<CamColorBalance*>(record.bytes.data()));
      record.Check();
      break;
    }
    case 6: {
      Guarded text(camlink::kCallerTextCapacity);
      Cam_get_maker(reinterpret_cast<char*>(text.bytes.data()));
      text.Check();
      if (std::memchr(text.bytes.data(), 0, camlink::kCallerTextCapacity) == nullptr)
        __builtin_trap();  // a text always ends
      break;
    }
    case 7: {
      Guarded text(camlink::kCallerTextCapacity);
      Cam_get_picture_file_name(reinterpret_cast<char*>(text.bytes.data()), 1);
      text.Check();
      break;
    }
    case 8: {
      Guarded diag(static_cast<size_t>(capacity));
      Cam_get_diag_buffer(diag.bytes.data(), capacity);
      diag.Check();
      break;
    }
    case 9:
      Cam_get_picture_count();
      Cam_get_picture_size(2);
      break;
    case 10: {
      int fields[9];
      Cam_get_time(fields);
      break;
    }
    case 11:
      Cam_set_id("FUZZ");
      break;
    case 12: {
      const std::vector<uint8_t> upload(static_cast<size_t>(capacity) * 2, 0x5A);
      Cam_load_picture_data(upload.data(), static_cast<int>(upload.size()));
      break;
    }
    case 13:
      Cam_take_pic();
      Cam_get_state();
      Cam_ready();
      break;
    case 14:
      Cam_erase_all();
      Cam_get_picture_count();
      break;
    default:
      Cam_session_enabled(selector & 1);
      break;
  }
}

}  // namespace

// The port under the link: every Com function the link calls.
extern "C" {
int ComOpen(const char*, int port, int, int, int, int, int, int) noexcept {
  if (g_line.open != -1)
    return -1;
  g_line.open = port;
  return port;
}
int ComClose(int port) noexcept {
  if (port != g_line.open)
    return -1;
  g_line.open = -1;
  return 1;
}
int ComReadTimed(int, char* buffer, int count, int ticks) noexcept { return ReadLine(buffer, count, ticks); }
int ComReadBufToQuiet(int port, char* buffer, int, int flag) noexcept {
  if (port != g_line.open || flag <= 0)
    return -1;
  char scratch;
  const uint32_t start = platform::TickCount();
  size_t count = 0;
  while (!camlink::DrainLimitReached(start, count) && ReadLine(buffer ? buffer : &scratch, 1, 1) == 1)
    ++count;
  return static_cast<int>(count);
}
int ComWrite(int, const char* buffer, int count) noexcept {
  return count >= 0 && (buffer != nullptr || count == 0) ? 1 : -1;
}
int ComPutc(int port, int ch) noexcept {
  const char c = static_cast<char>(ch);
  return ComWrite(port, &c, 1);
}
int ComSetBaud(int, int baud) noexcept { return baud > 0 ? 1 : -1; }
int ComSetFlow(int, int) noexcept { return 1; }
int ComGetHandle(int) noexcept { return -1; }
int ComSleepMS(int, int) noexcept { return 1; }
}  // extern "C"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const size_t piece = data[0] % 64 + 1;  // bytes a read hands over at most
  const uint8_t expectedSeq = data[1];
  const uint8_t* line = data + 2;
  size_t left = size - 2;

  const auto read = [&](uint8_t* buffer, int count, int) {
    const size_t n = std::min({left, piece, static_cast<size_t>(count)});
    std::memcpy(buffer, line, n);
    line += n;
    left -= n;
    return static_cast<int>(n);
  };
  std::vector<uint8_t> buffer(camlink::kReceiveBufferSize);
  const int length = camlink::link_receive_packet(read, buffer.data(), 10, 115200);
  if (length > static_cast<int>(buffer.size()))
    std::abort();
  if (length > 0) {
    camlink::PacketView view;
    if (camlink::link_check_packet(buffer.data(), static_cast<size_t>(length), expectedSeq, &view) == 0 &&
        (view.data < buffer.data() || view.data + view.n > buffer.data() + length))
      std::abort();
  }

  std::vector<uint8_t> sound(data + 2, data + size);
  camlink::adpcm_decode_buffer(sound.data(), sound.size());

  // The link on the fake port: a clock that only moves with the line's waits
  // and the link's pauses, and a session already open, as push mode leaves it.
  static const bool clockSet = [] {
    platform::SetTickSource([] { return g_line.now; });
    platform::SetDelayHook([](uint32_t ms) { g_line.now += ms; });
    return true;
  }();
  (void)clockSet;
  if (size < 5)
    return 0;
  g_line = FakeLine{data + 5, size - 5, 0, false, 0, -1};
  Cam_reset_dll();
  Cam_setup_callback(KeepGoing, 0);
  if (Cam_push_comm_open(1, 0) != kCamOk)
    return 0;
  for (int i = 2; i < 5; ++i)
    RunCommand(data[i]);
  Cam_reset_dll();
  return 0;
}
