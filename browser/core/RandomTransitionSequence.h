#pragma once
// The sequence the random transition draws its kinds from: a fixed table of
// 257 bytes read in turn, starting again after the last.

#include <cstdint>

class RandomTransitionSequence {
 public:
  // One of the offered kinds: wipes down, up, left and right, horizontal and
  // vertical blinds, the 16-pixel dissolve.
  int32_t NextType();

  // The program's sequence, which every random transition of a run shares.
  static RandomTransitionSequence& Shared();

 private:
  uint16_t position_ = 0;
};
