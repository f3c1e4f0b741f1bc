#pragma once
// Measures a text and renders it into a new picture whose mask is the
// text's anti-aliased shape, so the document merges it like a pasted
// picture. The text is drawn at a multiple of the picture's resolution a
// band at a time, and each pixel's mask value is the coverage of its block
// of samples: memory stays bounded however large the text.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/text/TextRasterizer.h"
#include "framework/drawing/ShortPoint.h"
#include "imagecore/image/Image.h"

// Samples a band may hold: the band's rows shrink as the text widens.
inline constexpr int64_t kBandSamples = int64_t{1} << 22;

struct TextLayout {
  std::vector<std::string> lines;
  int32_t lineHeight = 0;  // the tallest line's; an empty line counts as a blank
  int32_t width = 0;       // the widest line's, grown for italics
  int32_t height = 0;      // lineHeight times the lines
};

TextLayout MeasureText(TextRasterizer& rasterizer, const TextStyle& style, int32_t scale, const std::string& text);

// The text's extent at 1:1, large enough for it drawn at either scale:
// hinting makes a font's advances at 1:1 differ from those at 8 times the
// size, and the rendered text must not be cut at the edge.
TextExtent TextBounds(TextRasterizer& rasterizer, const TextStyle& style, const std::string& text);

// Samples a pixel has on each side: 1 for bilevel and palette pictures (hard
// edges in their few colours), 8 for the others.
int32_t OversamplingFor(ImageType type);

// Writes the mask of `image` from the text drawn at `factor` samples a
// pixel; kStatusNoMemory when a band cannot be had or drawn.
ImageStatus RenderTextMask(TextRasterizer& rasterizer, const TextStyle& style, const std::string& text,
                           int32_t factor, Image& image);

// A new picture of the type and palette and the size, filled with the
// colour, its mask the text drawn at `factor` samples a pixel; null when it
// cannot be made.
std::unique_ptr<Image> MakeTextImage(TextRasterizer& rasterizer, const TextStyle& style, const std::string& text,
                                     const std::array<uint8_t, 3>& colour, ImageType type, const Palette* palette,
                                     ShortPoint size, int32_t factor);

// A new picture of the document's type and palette and the rectangle's size,
// filled with the colour, its mask the text; null, after message 7001, when
// it cannot be made.
std::unique_ptr<Image> RenderTextIntoImage(TextRasterizer& rasterizer, const TextStyle& style,
                                           const std::string& text, const std::array<uint8_t, 3>& colour,
                                           const Image& document, const ShortRect& rect);
