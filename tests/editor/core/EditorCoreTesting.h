#pragma once
// Shared helpers of the editor core tests: undo entries and items; filters
// run on small blocks; text drawn as boxes; for the
// mask tests, Tmm running, tiled pictures made from a function, point lists,
// and masks drawn as text ('#' 255, '.' 0, '?' other).

#include <gtest/gtest.h>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/commands/ImageCommand.h"
#include "editor/core/filters/FilterRows.h"
#include "editor/core/text/TextRasterizer.h"
#include "editor/core/undo/FloatingItem.h"
#include "editor/core/undo/UndoEntry.h"
#include "framework/drawing/ShortPoint.h"
#include "framework/hooks/AppHooks.h"
#include "framework/hooks/EditorServices.h"
#include "imagecore/ImageTestImages.h"
#include "imagecore/TmmTesting.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/image/ConvertedView.h"
#include "imagecore/tmm/TiledImage.h"

namespace editortest {

// An entry that records its number when deleted.
class NumberedEntry : public UndoEntry {
 public:
  explicit NumberedEntry(int number) : number_(number) {}
  ~NumberedEntry() override { Deleted().push_back(number_); }
  std::unique_ptr<UndoEntry> Copy() const override { return std::make_unique<NumberedEntry>(number_ + 100); }

  int Number() const { return number_; }
  static std::vector<int>& Deleted() {
    static std::vector<int> deleted;
    return deleted;
  }

 private:
  int number_;
};

inline int NumberOf(const UndoEntry* entry) {
  return entry ? static_cast<const NumberedEntry*>(entry)->Number() : -1;
}

// An item that cannot be cloned, as when memory runs out.
class UnclonableItem : public FloatingItem {
 public:
  UnclonableItem() : FloatingItem(kBitmap) {}
  std::unique_ptr<FloatingItem> Clone() const override { return nullptr; }
  ImageStatus Draw(ItemCanvas&, const ShortRect&) override { return kStatusOk; }
};

// Points and the PtrArray of pointers to them that the renderers take.
class PointList {
 public:
  PointList(std::initializer_list<ShortPoint> points) : points_(points) {
    for (ShortPoint& point : points_)
      array_.Append(&point);
  }
  const PtrArray& Array() const { return array_; }

 private:
  std::vector<ShortPoint> points_;
  PtrArray array_;
};

// A bilevel picture's mask is read in bytes through a grey view.
inline std::vector<std::string> MaskArt(Image& image) {
  ConvertedView grey;
  if (image.Type() == kImageBilevel) {
    EXPECT_EQ(grey.Attach(image, kImageGrey, nullptr, kDitherNone), kStatusOk);
  }
  const std::vector<uint8_t> mask =
      imagetest::ReadAll(image.Type() == kImageBilevel ? grey : image, kFormatMask);
  std::vector<std::string> art;
  for (int y = 0; y < image.Height(); ++y) {
    std::string row;
    for (int x = 0; x < image.Width(); ++x) {
      const uint8_t b = mask[size_t(y) * image.Width() + x];
      row += b == 255 ? '#' : b == 0 ? '.' : '?';
    }
    art.push_back(row);
  }
  return art;
}

// Tmm running for the test.
class TmmRunning : public tmmtest::TmmTest {
 protected:
  void SetUp() override {
    TmmTest::SetUp();
    Start(64 * 1024);
  }
};

class MaskTest : public TmmRunning {
 protected:
  // A tiled picture of the type filled from the function, without a selection.
  static std::unique_ptr<TiledImage> MakePicture(ImageType type, int width, int height,
                                                 const imagetest::PixelFunction& pixel,
                                                 const Palette* palette = nullptr) {
    auto pixels = imagetest::MakeImage(type, width, height, pixel, palette);
    auto image = std::make_unique<TiledImage>();
    EXPECT_TRUE(pixels);
    if (pixels) {
      EXPECT_EQ(image->CopyFrom(*pixels, nullptr), kStatusOk);
    }
    return image;
  }
  static std::unique_ptr<TiledImage> MakeBlank(int width, int height) {
    return MakePicture(kImageGrey, width, height, [](int, int, int) { return 255; });
  }
};

// Runs a row filter on a small block of bytes. // `block` holds (columns + K - 1) pixels a row and rows + K - 1 rows; the
// answer columns x rows pixels of `channels` bytes, or empty on a failure.
inline std::vector<uint8_t> RunFilter(ImageFilter& filter, const std::vector<uint8_t>& block, int columns,
                                      int rows, int channels = 1) {
  const int grow = filter.KernelSize() - 1;
  const int32_t sourceStride = (columns + grow) * channels;
  // Wider target rows than needed: the filter must keep to its columns.
  const int32_t targetStride = columns * channels + 5;
  if (block.size() < static_cast<size_t>(sourceStride) * (rows + grow))
    return {};
  std::vector<uint8_t> target(static_cast<size_t>(targetStride) * rows, 0xEE);
  if (filters::Run(filter, channels, {target.data(), block.data(), columns, rows, targetStride, sourceStride}))
    return {};
  std::vector<uint8_t> packed;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row = target.data() + int64_t{y} * targetStride;
    packed.insert(packed.end(), row, row + columns * channels);
    for (int i = columns * channels; i < targetStride; ++i)
      if (row[i] != 0xEE)
        return {};
  }
  return packed;
}

// A grey block from a function of (x, y).
template <class Value>
std::vector<uint8_t> GreyBlock(int width, int height, Value value) {
  std::vector<uint8_t> block;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      block.push_back(static_cast<uint8_t>(value(x, y)));
  return block;
}

// The application's services while a test runs: a clipboard of one picture,
// the fill colour, a filter history and the commands it is given.
class FakeEditorServices : public EditorServices {
 public:
  FakeEditorServices() { SetEditorServices(this); }
  ~FakeEditorServices() override { SetEditorServices(nullptr); }

  ImageCommand* FindImageCommand(uint32_t commandId, int32_t* alternate, int32_t* nameId) override {
    if (registry)
      return registry->Find(commandId, alternate, nameId);
    if (alternate)
      *alternate = 0;
    for (const Registered& entry : commands)
      if (entry.id == commandId) {
        if (nameId)
          *nameId = entry.nameId;
        return entry.command;
      }
    if (nameId)
      *nameId = -1;
    return nullptr;
  }
  void AddFilterToHistory(uint32_t commandId, int32_t nameId, std::vector<uint8_t> params) override {
    history.push_back({commandId, nameId, std::move(params)});
  }
  const FilterHistoryEntry* GetFilterHistoryEntry(int index) const override {
    return index >= 0 && index < GetFilterHistoryCount() ? &history[size_t(index)] : nullptr;
  }
  int GetFilterHistoryCount() const override { return static_cast<int>(history.size()); }
  void PromoteFilterHistoryEntry(int index) override {
    FilterHistoryEntry entry = history[size_t(index)];
    history.erase(history.begin() + index);
    history.push_back(entry);
  }
  RgbColour FillColour() const override { return fill; }
  bool ClipboardHoldsImage() override { return clipboard != nullptr; }
  int32_t CopyToClipboard(Image& image) override {
    clipboard = std::make_unique<TiledImage>();
    return clipboard->CopyFrom(image, nullptr);
  }
  int32_t PasteFromClipboard(std::unique_ptr<TiledImage>& image) override {
    if (!clipboard)
      return kStatusBadArgument;
    image = std::make_unique<TiledImage>();
    return image->CopyFrom(*clipboard, nullptr);
  }

  struct Registered {
    uint32_t id;
    int32_t nameId;
    ImageCommand* command;  // borrowed
  };
  std::vector<Registered> commands;
  CommandRegistry* registry = nullptr;  // borrowed; serves instead of `commands`
  std::vector<FilterHistoryEntry> history;
  RgbColour fill{0, 0, 0};
  std::unique_ptr<TiledImage> clipboard;
};

// The colour bytes of every pixel, without the mask.
inline std::vector<uint8_t> Colours(Image& image) {
  return imagetest::ReadAll(image, imagecore::ColorBits(image.Format()));
}

// Runs a command without its dialog as the document does, from the source
// into the destination, with the extra flags set (a floating selection).
inline ImageStatus RunCommand(ImageCommand& command, Image* source, Image* destination,
                              uint16_t extraFlags = 0) {
  command.Reset();
  command.SetInteractive(0);
  command.SetSource(source, nullptr);
  command.SetFlags(static_cast<uint16_t>((command.Flags() & ~ImageCommand::kFloatingSelection) | extraFlags));
  command.SetDestination(destination, nullptr);
  return command.Execute();
}

// Draws each character as a full box 5 pixels wide and the style's height
// tall, plus half a pixel at the line's right end, so edge coverage is known.
class BoxRasterizer : public TextRasterizer {
 public:
  TextExtent Measure(const TextStyle& style, int32_t scale, const std::string& line) override {
    return {.width = LineSamples(line, scale) + (scale > 1 ? scaledExtra : 0), .height = style.height * scale};
  }
  int32_t AverageCharWidth(const TextStyle&) override { return 5; }
  bool DrawBand(const TextStyle& style, int32_t scale, const std::vector<std::string>& lines, int32_t lineHeight,
                SampleBand& band) override {
    if (fail)
      return false;
    largestBand = std::max(largestBand, int64_t{band.width} * band.rows);
    widths.push_back(band.width);
    for (size_t index = 0; index < lines.size(); ++index) {
      const int32_t top = static_cast<int32_t>(index) * lineHeight;
      const int32_t bottom = top + style.height * scale;
      const int32_t right = std::min(band.width, LineSamples(lines[index], scale));
      for (int32_t y = std::max(top, band.top); y < std::min(bottom, band.top + band.rows); ++y)
        std::fill_n(band.samples + int64_t{y - band.top} * band.width, right, 255);
    }
    return true;
  }

  bool fail = false;
  int32_t scaledExtra = 0;  // samples a line gains when drawn larger, as hinting does
  int64_t largestBand = 0;
  std::vector<int32_t> widths;

 private:
  static int32_t LineSamples(const std::string& line, int32_t scale) {
    return line.empty() ? 0 : static_cast<int32_t>(line.size()) * 5 * scale + scale / 2;
  }
};

}  // namespace editortest
