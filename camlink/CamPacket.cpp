/*
 * Frames bytes for the serial line and takes them apart again. A receive reads the four header
 * bytes, learns the body's length from them and reads the rest; the check then tests that buffer's
 * type, length, checksum and sequence number in turn. Nothing is kept between calls, so the caller
 * holds the sequence counters.
 */
#include "camlink/CamPacket.h"

#include "camlink/CamProtocol.h"

#include <cstring>

namespace camlink {
namespace {

size_t DeclaredLength(const uint8_t* header) { return header[2] | (header[3] << 8); }

// Result of a read that came short: 0 when nothing came, -1 on a port
// failure, else minus the bytes that came.
int ShortRead(int got) { return got <= 0 ? got : -got; }

}  // namespace

uint16_t link_checksum(const uint8_t* data, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; ++i)
    sum += data[i];
  return static_cast<uint16_t>(sum);
}

// Only data packets use up a number; txSeq wraps from 255 to 0. n must fit in 16 bits, and data
// may already lie in place at out + 4.
size_t link_build_packet(const uint8_t* data, size_t n, uint8_t* out, uint8_t subtype, uint8_t type,
                         uint8_t& txSeq) {
  if (subtype != 0) {
    out[0] = kTypeCommand;
    out[1] = subtype;
  } else {
    out[0] = type;
    out[1] = txSeq++;
  }
  out[2] = static_cast<uint8_t>(n);
  out[3] = static_cast<uint8_t>(n >> 8);
  if (n != 0)
    std::memmove(out + kHeaderSize, data, n);
  const uint16_t sum = link_checksum(out + kHeaderSize, n);
  out[kHeaderSize + n] = static_cast<uint8_t>(sum);
  out[kHeaderSize + n + 1] = static_cast<uint8_t>(sum >> 8);
  return n + kPacketOverhead;
}

int link_check_packet(const uint8_t* buffer, size_t length, uint8_t expectedSeq, PacketView* view) {
  *view = PacketView{};
  if (length == 0)
    return 16;
  view->type = buffer[0];
  if (view->type != kTypeData && view->type != kTypeLastData && view->type != kTypeCommand)
    return 16;
  if (length < kPacketOverhead)
    return 16;
  const size_t n = DeclaredLength(buffer);
  if (n > kMaxReceiveData || n + kPacketOverhead > length)
    return 16;
  const uint8_t* data = buffer + kHeaderSize;
  const uint16_t sum = static_cast<uint16_t>(data[n] | (data[n + 1] << 8));
  if (sum != link_checksum(data, n))
    return 16;
  // The second byte of a command packet is its subtype, not a number.
  if (view->type != kTypeCommand && buffer[1] != expectedSeq)
    return 13;
  view->data = data;
  view->n = n;
  return 0;
}

// At 9600 baud, 2048 bytes give 2050 / 10 = 205 ticks plus 100 spare, 305 in all; at 115200 it is
// 17 + 100.
int link_body_ticks(size_t n, uint32_t baud) {
  const uint64_t ticks = (static_cast<uint64_t>(n) + 2) / 10 * 9600 / (baud ? baud : 1) + 100;
  return static_cast<int>(ticks);
}

int link_receive_packet(TimedReader read, uint8_t* buffer, int headTicks, uint32_t baud) {
  const int head = read(buffer, static_cast<int>(kHeaderSize), headTicks);
  if (head != static_cast<int>(kHeaderSize))
    return ShortRead(head);
  const size_t n = DeclaredLength(buffer);
  // This limit keeps the body within kReceiveBufferSize.
  if (n > kMaxHeaderData)
    return -4;
  const int bodySize = static_cast<int>(n + kChecksumSize);
  const int body = read(buffer + kHeaderSize, bodySize, link_body_ticks(n, baud));
  if (body != bodySize)
    return ShortRead(body);
  return static_cast<int>(kHeaderSize) + bodySize;
}

}  // namespace camlink
