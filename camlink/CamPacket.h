#pragma once
// Packets on the camera's line: building, checking and receiving. Pure
// functions; the link keeps the sequence numbers and the port.

#include <cstddef>
#include <cstdint>

#include "camlink/FunctionRef.h"

namespace camlink {

// The sum of the data bytes, modulo 65536.
uint16_t link_checksum(const uint8_t* data, size_t n);

// Builds a packet of n data bytes in `out` (n + 6 bytes) and returns its
// length. A non-zero subtype makes a command packet (type 0x1B); subtype 0
// makes a data packet of `type` numbered `txSeq`, which then counts up.
size_t link_build_packet(const uint8_t* data, size_t n, uint8_t* out, uint8_t subtype, uint8_t type,
                         uint8_t& txSeq);

struct PacketView {
  uint8_t type = 0;
  const uint8_t* data = nullptr;
  size_t n = 0;
};

// 0 for a good packet among the `length` bytes received; 16 for a bad type,
// a length above the limit or past what was received, or a bad checksum; 13
// for a data packet not numbered `expectedSeq`. The type is reported in any case.
int link_check_packet(const uint8_t* buffer, size_t length, uint8_t expectedSeq, PacketView* view);

// Reads up to `count` bytes within `ticks` of 10 ms: the number that came, or
// -1 when the port failed.
using TimedReader = FunctionRef<int(uint8_t* buffer, int count, int ticks)>;

// Ticks allowed for the body of a packet of n data bytes at `baud`.
int link_body_ticks(size_t n, uint32_t baud);

// Receives one packet into `buffer` (kReceiveBufferSize bytes), waiting
// `headTicks` for the header: the packet's length; 0 when nothing came; -1
// when the port failed; minus the bytes that came of a short header or body;
// -4 for a header declaring more than kMaxHeaderData, whose body is not read.
int link_receive_packet(TimedReader read, uint8_t* buffer, int headTicks, uint32_t baud);

}  // namespace camlink
