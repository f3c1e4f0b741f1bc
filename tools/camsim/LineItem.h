#pragma once
// One thing seen on the camera's line: a single byte, a packet, or bytes that
// make neither.

#include <cstdint>
#include <vector>

namespace camsim {

enum class From { Host, Camera };

enum class ItemKind {
  Byte,       // a single byte outside a packet
  Packet,     // a whole packet: header, data, checksum (checked or not)
  Partial,    // the start of a packet that never completed
  Oversized,  // a packet header declaring more data than any packet holds
  Noise,      // bytes the camera put on the line as a fault
  Garbled,    // bytes sent at another speed than the receiver's
};

struct LineItem {
  From from = From::Host;
  ItemKind kind = ItemKind::Byte;
  std::vector<uint8_t> bytes;

  bool operator==(const LineItem&) const = default;
};

}  // namespace camsim
