#pragma once
// Text measured and drawn through the toolkit's fonts (fontconfig picks a
// metric-compatible face for a name it lacks, such as "Times New Roman").
// Bands are drawn in tiles narrower than the drawing surfaces allow.

#include "editor/core/text/TextRasterizer.h"

class wxFont;

class WxTextRasterizer : public TextRasterizer {
 public:
  TextExtent Measure(const TextStyle& style, int32_t scale, const std::string& line) override;
  int32_t AverageCharWidth(const TextStyle& style) override;
  bool DrawBand(const TextStyle& style, int32_t scale, const std::vector<std::string>& lines, int32_t lineHeight,
                SampleBand& band) override;

  // The font of the style with its height times `scale`.
  static wxFont FontOf(const TextStyle& style, int32_t scale);
};
