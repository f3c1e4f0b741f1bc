#include "editor/core/text/TextRenderer.h"

#include <algorithm>
#include <new>

#include "editor/core/text/TextLines.h"
#include "imagecore/tmm/TiledImage.h"
#include "platform/MessageBox.h"

namespace {

// One pixel's mask value from its factor x factor block of samples.
uint8_t Coverage(const uint8_t* block, int64_t stride, int32_t factor) {
  if (factor == 1)
    return block[0] >= 128 ? 255 : 0;
  uint32_t sum = 0;
  for (int32_t y = 0; y < factor; ++y)
    for (int32_t x = 0; x < factor; ++x)
      sum += block[y * stride + x];
  const uint32_t count = static_cast<uint32_t>(factor) * factor;
  return static_cast<uint8_t>((sum + count / 2) / count);
}

void PackBits(const std::vector<uint8_t>& values, std::vector<uint8_t>& packed) {
  std::fill(packed.begin(), packed.end(), 0);
  for (size_t x = 0; x < values.size(); ++x)
    if (values[x])
      packed[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

}  // namespace

TextLayout MeasureText(TextRasterizer& rasterizer, const TextStyle& style, int32_t scale, const std::string& text) {
  TextLayout layout;
  layout.lines = SplitLines(text);
  for (const std::string& line : layout.lines) {
    const TextExtent extent = rasterizer.Measure(style, scale, line.empty() ? std::string(" ") : line);
    layout.width = std::max(layout.width, extent.width);
    layout.lineHeight = std::max(layout.lineHeight, extent.height);
  }
  if (style.italic)
    layout.width += rasterizer.AverageCharWidth(style) * scale / 2;
  layout.height = layout.lineHeight * static_cast<int32_t>(layout.lines.size());
  return layout;
}

TextExtent TextBounds(TextRasterizer& rasterizer, const TextStyle& style, const std::string& text) {
  constexpr int32_t kScale = 8;
  const TextLayout plain = MeasureText(rasterizer, style, 1, text);
  const TextLayout scaled = MeasureText(rasterizer, style, kScale, text);
  return {.width = std::max(plain.width, (scaled.width + kScale - 1) / kScale),
          .height = std::max(plain.height, (scaled.height + kScale - 1) / kScale)};
}

int32_t OversamplingFor(ImageType type) { return type == kImageBilevel || type == kImagePalette ? 1 : 8; }

ImageStatus RenderTextMask(TextRasterizer& rasterizer, const TextStyle& style, const std::string& text,
                           int32_t factor, Image& image) {
  const int32_t width = image.Width();
  const int32_t height = image.Height();
  if (factor < 1 || width <= 0 || height <= 0)
    return kStatusBadArgument;
  const TextLayout layout = MeasureText(rasterizer, style, factor, text);
  const int64_t sampleWidth = int64_t{width} * factor;
  const int32_t bandPixelRows =
      static_cast<int32_t>(std::clamp<int64_t>(kBandSamples / (sampleWidth * factor), 1, height));
  const bool bilevel = image.Type() == kImageBilevel;

  std::vector<uint8_t> samples, maskRow, packedRow;
  try {
    samples.resize(static_cast<size_t>(sampleWidth * bandPixelRows * factor));
    maskRow.resize(static_cast<size_t>(width));
    packedRow.resize(static_cast<size_t>((width + 7) / 8));
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }

  for (int32_t top = 0; top < height; top += bandPixelRows) {
    const int32_t rows = std::min(bandPixelRows, height - top);
    std::fill(samples.begin(), samples.end(), 0);
    SampleBand band{.width = static_cast<int32_t>(sampleWidth), .top = top * factor, .rows = rows * factor,
                    .samples = samples.data()};
    if (!rasterizer.DrawBand(style, factor, layout.lines, layout.lineHeight, band))
      return kStatusNoMemory;
    for (int32_t row = 0; row < rows; ++row) {
      const uint8_t* sampleRow = samples.data() + int64_t{row} * factor * sampleWidth;
      for (int32_t x = 0; x < width; ++x)
        maskRow[x] = Coverage(sampleRow + int64_t{x} * factor, sampleWidth, factor);
      if (bilevel)
        PackBits(maskRow, packedRow);
      uint8_t* written = bilevel ? packedRow.data() : maskRow.data();
      const ShortRect rect(0, static_cast<int16_t>(top + row), static_cast<int16_t>(width),
                           static_cast<int16_t>(top + row + 1));
      if (const ImageStatus status =
              image.WriteRect(written, static_cast<int32_t>(bilevel ? packedRow.size() : maskRow.size()), rect,
                              kFormatMask, 1, false))
        return status;
    }
  }
  image.SetHasMask(true);
  return kStatusOk;
}

std::unique_ptr<Image> MakeTextImage(TextRasterizer& rasterizer, const TextStyle& style, const std::string& text,
                                     const std::array<uint8_t, 3>& colour, ImageType type, const Palette* palette,
                                     ShortPoint size, int32_t factor) {
  auto image = std::unique_ptr<TiledImage>(new (std::nothrow) TiledImage);
  if (!image)
    return nullptr;
  ImageStatus status = image->Create(type, size.x, size.y, palette);
  if (status == kStatusOk)
    status = image->FillRectColor(colour.data(), image->Bounds(), image->Format() & ~kFormatMask, false);
  if (status == kStatusOk)
    status = RenderTextMask(rasterizer, style, text, factor, *image);
  return status == kStatusOk ? std::move(image) : nullptr;
}

std::unique_ptr<Image> RenderTextIntoImage(TextRasterizer& rasterizer, const TextStyle& style,
                                           const std::string& text, const std::array<uint8_t, 3>& colour,
                                           const Image& document, const ShortRect& rect) {
  const ShortPoint size{static_cast<int16_t>(rect.right - rect.left), static_cast<int16_t>(rect.bottom - rect.top)};
  std::unique_ptr<Image> image = MakeTextImage(rasterizer, style, text, colour, document.Type(),
                                               document.GetPalette(), size, OversamplingFor(document.Type()));
  if (!image)
    platform::ShowMessageBox("The text could not be rendered.", nullptr, platform::kMbOk | platform::kMbIconWarning);
  return image;
}
