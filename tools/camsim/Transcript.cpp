/*
 * Reads the recorded line items back, either picked out by sender and kind or as text with one
 * line for each item. Nothing here changes the record, and the order of the items is kept.
 */
#include "tools/camsim/Transcript.h"

#include <cstdio>

namespace camsim {
namespace {

const char* KindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::Byte: return "byte";
    case ItemKind::Packet: return "packet";
    case ItemKind::Partial: return "partial";
    case ItemKind::Oversized: return "oversized";
    case ItemKind::Noise: return "noise";
    case ItemKind::Garbled: return "garbled";
  }
  // Reached only by a value outside the enumerators listed above.
  return "?";
}

}  // namespace

std::vector<uint8_t> Transcript::SingleBytes(From from) const {
  std::vector<uint8_t> bytes;
  for (const LineItem& item : items_) {
    // Calling front() relies on a Byte item holding at least one byte.
    if (item.from == from && item.kind == ItemKind::Byte)
      bytes.push_back(item.bytes.front());
  }
  return bytes;
}

std::vector<std::vector<uint8_t>> Transcript::Packets(From from) const {
  std::vector<std::vector<uint8_t>> packets;
  for (const LineItem& item : items_) {
    if (item.from == from && item.kind == ItemKind::Packet)
      packets.push_back(item.bytes);
  }
  return packets;
}

std::string Transcript::Format() const {
  std::string text;
  for (const LineItem& item : items_) {
    text += item.from == From::Host ? "host   " : "camera ";
    text += KindName(item.kind);
    // Room for a space, two hex digits and the closing null.
    char hex[4];
    for (uint8_t b : item.bytes) {
      std::snprintf(hex, sizeof hex, " %02X", b);
      text += hex;
    }
    text += '\n';
  }
  return text;
}

}  // namespace camsim
