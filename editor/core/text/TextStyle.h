#pragma once
// How a text looks: the face, the character height in pixels and the
// effects. The text tool keeps it between uses.

#include <cstdint>
#include <string>

struct TextStyle {
  std::string face = "Times New Roman";
  int32_t height = 24;  // pixels at 1:1; 18 points on the screen
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;

  bool operator==(const TextStyle&) const = default;
};
