/*
 * Gathers bytes until they form one item: pending_ holds the packet begun so far, and Emit hands
 * it over and leaves it empty for the next.
 */
#include "tools/camsim/LineParser.h"

#include "camlink/CamProtocol.h"

namespace camsim {

bool LineParser::Emit(ItemKind kind, LineItem* item) {
  item->from = from_;
  item->kind = kind;
  item->bytes.swap(pending_);
  // The swap left the caller's old bytes in pending_; if kept, they would be taken for a packet's
  // start.
  pending_.clear();
  return true;
}

bool LineParser::Feed(uint8_t byte, LineItem* item) {
  if (pending_.empty() && byte != camlink::kTypeCommand && byte != camlink::kTypeData &&
      byte != camlink::kTypeLastData) {
    pending_.push_back(byte);
    return Emit(ItemKind::Byte, item);
  }
  pending_.push_back(byte);
  if (pending_.size() < camlink::kHeaderSize)
    return false;
  // Low byte first: 0x47 0x08 means 0x0847 = 2119 data bytes.
  const size_t n = pending_[2] | (pending_[3] << 8);
  if (n > camlink::kMaxHeaderData)
    return Emit(ItemKind::Oversized, item);
  if (pending_.size() < n + camlink::kPacketOverhead)
    return false;
  return Emit(ItemKind::Packet, item);
}

bool LineParser::Flush(LineItem* item) {
  if (pending_.empty())
    return false;
  return Emit(ItemKind::Partial, item);
}

}  // namespace camsim
