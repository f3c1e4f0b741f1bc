#pragma once
// What text rendering needs from a font engine, so that layout and the
// coverage mask stay without a window system: line extents, and lines drawn
// into a band of samples at a scale.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/core/text/TextStyle.h"

struct TextExtent {
  int32_t width = 0;
  int32_t height = 0;
};

// A horizontal band of the text's samples, one byte each, 0 for none of the
// text to 255 for fully covered. Sizes are 32-bit: a 4096-pixel line at 8
// samples a pixel is already wider than 16 bits hold.
struct SampleBand {
  int32_t width = 0;   // samples
  int32_t top = 0;     // the band's first sample row within the whole text
  int32_t rows = 0;
  uint8_t* samples = nullptr;  // borrowed, rows of `width` bytes
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  // The extent of one line in the style with its height times `scale`.
  virtual TextExtent Measure(const TextStyle& style, int32_t scale, const std::string& line) = 0;
  virtual int32_t AverageCharWidth(const TextStyle& style) = 0;
  // Draws the lines, each `lineHeight` samples below the one before, the
  // first at sample row 0, into the band (zeroed by the caller). False when
  // the engine cannot make its drawing surface.
  virtual bool DrawBand(const TextStyle& style, int32_t scale, const std::vector<std::string>& lines,
                        int32_t lineHeight, SampleBand& band) = 0;
};
