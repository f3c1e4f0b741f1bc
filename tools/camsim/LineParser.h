#pragma once
// Splits one direction of the line into items: a byte 0x1B, 0x02 or 0x03
// starts a packet; every other byte outside a packet stands alone.

#include <cstdint>
#include <vector>

#include "tools/camsim/LineItem.h"

namespace camsim {

class LineParser {
 public:
  explicit LineParser(From from) : from_(from) {}

  // Takes one byte; returns true and fills `item` when it ends an item.
  bool Feed(uint8_t byte, LineItem* item);

  // True while a packet has begun and not ended.
  bool InPacket() const { return !pending_.empty(); }

  // Ends an unfinished packet as a Partial item; false when none was pending.
  bool Flush(LineItem* item);

 private:
  bool Emit(ItemKind kind, LineItem* item);

  From from_;
  std::vector<uint8_t> pending_;
};

}  // namespace camsim
