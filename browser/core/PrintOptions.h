#pragma once
// The choices of the print options dialog without the window: single
// pictures at a chosen size, an index print or an index layout, the size in inches or
// millimetres with its limits, index sizes, header and footer. Sizes are
// held in inches; the edit boxes show them in the chosen unit. The choices
// of one print command are the next one's starting point within a run.

#include <cstdint>
#include <string>
#include <string_view>

namespace browser {

inline constexpr uint32_t kImageDocumentKind = 0x10000;
inline constexpr int32_t kSingleImage = 0;
inline constexpr int32_t kIndexPrint = 1;
// The index layout: 3, 4 or 6 pictures a page.
inline constexpr int32_t kIndexLayout = 2;

// The choices carried from one print command to the next.
struct PrintChoices {
  int32_t kind = kSingleImage;
  bool size = false;
  bool header = true;
  bool footer = true;
  int32_t perPageCode = 1;  // 0, 1, 2: 3, 4 or 6 pictures a page
  bool smallSizes = false;
  bool millimetres = false;
};

struct SizeRange {
  double minimum = 0;
  double maximum = 0;
};

class PrintOptions {
 public:
  // For `count` pictures of a document of the kind (`selection` when they
  // are a sheet's selected ones); the picture's size in inches and its
  // width-to-height ratio (0 when unknown) from the print job. Starts on the
  // run's remembered choices and the kind's defaults.
  PrintOptions(uint32_t documentKind, int32_t count, bool selection, double widthInches,
               double heightInches, double ratio);

  // The run's remembered choices.
  static PrintChoices& Remembered();

  // The dialog opens on the printer's page, in inches: the largest size that
  // fits is proposed, and the print kind applied.
  void Open(double pageWidthInches, double pageHeightInches);
  // Single image, index print or index layout; coming back to single image
  // restores the size it had.
  void ApplyKind(int32_t kind);
  // Turning the size on proposes the largest size that fits the page.
  void SetSizeCheck(bool on);
  void SetUnits(bool millimetres) { choices_.millimetres = millimetres; }
  void SetHeader(bool on) { choices_.header = on; }
  void SetFooter(bool on) { choices_.footer = on; }
  void SetSmallSizes(bool on) { choices_.smallSizes = on; }
  // 0, 1 or 2 for 3, 4 or 6 pictures a page.
  void SetPerPageCode(int32_t code) { choices_.perPageCode = code; }
  // A typed width or height in the shown unit (an invalid text reads as 0);
  // with one picture the other side follows the picture's ratio.
  void TypeWidth(std::string_view text);
  void TypeHeight(std::string_view text);

  // The edit boxes' texts ("%.2f" in the shown unit).
  std::string ShownWidth() const { return Shown(width_); }
  std::string ShownHeight() const { return Shown(height_); }

  bool SingleImageEnabled() const;
  bool IndexPrintEnabled() const { return documentKind_ != kImageDocumentKind; }
  bool SizeCheckEnabled() const { return choices_.kind == kSingleImage; }
  bool WidthEnabled() const { return choices_.kind == kSingleImage && choices_.size; }
  bool HeightEnabled() const { return WidthEnabled() && count_ == 1; }
  bool IndexSizesEnabled() const { return choices_.kind == kIndexPrint; }
  bool PerPageEnabled() const { return choices_.kind == kIndexLayout; }
  bool HeaderFooterEnabled() const;

  // OK: false with the message when the size is on and a side lies outside
  // its limits.
  bool Accept(std::string& message);
  // The choices become the next print command's starting point.
  void Remember() const { Remembered() = choices_; }

  const PrintChoices& Choices() const { return choices_; }
  // The size to print single pictures at, in inches; 0 x 0 for the
  // picture's own size.
  double WidthInches() const { return choices_.kind == kSingleImage && choices_.size ? width_ : 0; }
  double HeightInches() const { return choices_.kind == kSingleImage && choices_.size ? height_ : 0; }
  int32_t PicturesPerPage() const;

 private:
  struct SingleSize {
    double width = 0;
    double height = 0;
    SizeRange widthRange;
    SizeRange heightRange;
  };

  std::string Shown(double inches) const;
  double FromShown(std::string_view text) const;
  void ProposeSize();
  void EnableHeaderFooter(bool enabled);

  PrintChoices choices_;
  uint32_t documentKind_;
  int32_t count_;
  bool selection_;
  double ratio_;
  double pageWidth_ = 0;
  double pageHeight_ = 0;
  double width_ = 0;
  double height_ = 0;
  SizeRange widthRange_;
  SizeRange heightRange_;
  SingleSize parked_;
  bool opened_ = false;
  bool headerFooterEnabled_ = true;
  bool savedHeader_ = false;
  bool savedFooter_ = false;
};

}  // namespace browser
