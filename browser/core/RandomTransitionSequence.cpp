#include "browser/core/RandomTransitionSequence.h"

#include <array>
#include <iterator>

#include "browser/core/SDXTransition.h"

namespace {

constexpr std::array<uint8_t, 257> kSequence = {
    0, 143, 49, 206, 149, 122, 89, 228, 209, 190, 44, 219, 181, 130, 77, 3,
    158, 54, 205, 101, 252, 148, 44, 195, 91, 242, 138, 34, 185, 81, 232, 128,
    24, 175, 71, 222, 118, 14, 165, 61, 212, 108, 4, 155, 51, 202, 98, 249,
    145, 41, 192, 88, 239, 135, 31, 182, 78, 229, 125, 21, 172, 68, 219, 115,
    11, 162, 58, 209, 105, 1, 152, 48, 199, 95, 246, 142, 38, 189, 85, 236,
    132, 28, 179, 75, 226, 122, 18, 169, 65, 216, 112, 8, 159, 55, 206, 102,
    253, 149, 45, 196, 92, 243, 139, 35, 186, 82, 233, 129, 25, 176, 72, 223,
    119, 15, 166, 62, 213, 109, 5, 156, 52, 203, 99, 250, 146, 42, 193, 89,
    240, 136, 32, 183, 79, 230, 126, 22, 173, 69, 220, 116, 12, 163, 59, 210,
    106, 2, 153, 49, 200, 96, 247, 143, 39, 190, 86, 237, 133, 29, 180, 76,
    227, 123, 19, 170, 66, 217, 113, 9, 160, 56, 207, 103, 254, 150, 46, 197,
    93, 244, 140, 36, 187, 83, 234, 130, 26, 177, 73, 224, 120, 16, 167, 63,
    214, 110, 6, 157, 53, 204, 100, 251, 147, 43, 194, 90, 241, 137, 33, 184,
    80, 231, 127, 23, 174, 70, 221, 117, 13, 164, 60, 211, 107, 3, 154, 50,
    201, 97, 248, 144, 40, 191, 87, 238, 134, 30, 181, 77, 228, 124, 20, 171,
    67, 218, 114, 10, 161, 57, 208, 104, 0, 151, 47, 198, 94, 245, 141, 37,
    188,
};

constexpr int32_t kOfferedTypes[] = {
    kTransitionWipeDown,         kTransitionWipeUp,         kTransitionWipeLeft,    kTransitionWipeRight,
    kTransitionBlindsHorizontal, kTransitionBlindsVertical, kTransitionDissolve16,
};

}  // namespace

int32_t RandomTransitionSequence::NextType() {
  const uint8_t byte = kSequence[position_];
  position_ = static_cast<uint16_t>((position_ + 1) % kSequence.size());
  return kOfferedTypes[byte * std::size(kOfferedTypes) / 256];
}

RandomTransitionSequence& RandomTransitionSequence::Shared() {
  static RandomTransitionSequence sequence;
  return sequence;
}
