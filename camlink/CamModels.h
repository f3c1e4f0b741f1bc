#pragma once
// What the maker's cameras are told apart by and what they expect, shared by
// the link library, the photo device and the camera simulator: the model
// codes (text register 27) with the camera type each stands for, and the
// upload guard.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace camlink {

// The value a camera expects in register 32 before it stores uploaded
// picture data.
inline constexpr uint32_t kUploadGuard = 0x4C505550;

struct ModelCodeRow {
  std::string_view pattern;  // characters to match; '?' matches any
  bool atEnd;                // matched against the code's last characters, else its first
  int type;                  // camera type 2..12
};

// The first row that matches decides.
inline constexpr ModelCodeRow kModelCodes[] = {
    {"FZ", true, 11},       {"XR", true, 12},       {"LU-1??", false, 2},  {"LU-20?", false, 3},
    {"LU-21?", false, 4},   {"LU-30?", false, 5},   {"LU-31?", false, 6},  {"LU-4??", false, 7},
    {"LU-5??", false, 8},   {"LU-6??", false, 9},   {"LU-7??", false, 10},
};

inline bool ModelRowMatches(const ModelCodeRow& row, std::string_view code) {
  if (code.size() < row.pattern.size())
    return false;
  const size_t at = row.atEnd ? code.size() - row.pattern.size() : 0;
  for (size_t i = 0; i < row.pattern.size(); ++i) {
    if (row.pattern[i] != '?' && row.pattern[i] != code[at + i])
      return false;
  }
  return true;
}

// The camera type of a model code (up to its first zero), or `current`
// when no row matches.
inline int CameraTypeOfModel(std::string_view code, int current) {
  code = code.substr(0, code.find('\0'));
  for (const ModelCodeRow& row : kModelCodes) {
    if (ModelRowMatches(row, code))
      return row.type;
  }
  return current;
}

}  // namespace camlink
