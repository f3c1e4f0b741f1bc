#pragma once
// What crossed the camera's line, in order, as the camera saw it: what
// reached it from the host and what it put on the line.

#include <string>
#include <vector>

#include "tools/camsim/LineItem.h"

namespace camsim {

class Transcript {
 public:
  void Add(LineItem item) { items_.push_back(std::move(item)); }
  const std::vector<LineItem>& Items() const { return items_; }

  // The single bytes one side sent, in order.
  std::vector<uint8_t> SingleBytes(From from) const;

  // The packets one side sent, in order.
  std::vector<std::vector<uint8_t>> Packets(From from) const;

  // One line an item: "host packet 1B 43 02 00 01 12 13 00".
  std::string Format() const;

 private:
  std::vector<LineItem> items_;
};

}  // namespace camsim
