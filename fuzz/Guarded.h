#pragma once
// A buffer handed to the code under test, with guard bytes after it that
// must stay as they are.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzztest {

struct Guarded {
  static constexpr size_t kGuard = 64;
  explicit Guarded(size_t size) : bytes(size + kGuard, 0xA5), size(size) {}
  void Check() const {
    for (size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != 0xA5)
        __builtin_trap();  // written past what the caller gave
  }
  std::vector<uint8_t> bytes;
  size_t size;
};

}  // namespace fuzztest
