#include "browser/core/PrintOptions.h"

#include <charconv>

namespace browser {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr SizeRange kPictureRange{0.5, 14};
constexpr double kSeveralPicturesWidth = 6;

}  // namespace

PrintChoices& PrintOptions::Remembered() {
  static PrintChoices choices;
  return choices;
}

PrintOptions::PrintOptions(uint32_t documentKind, int32_t count, bool selection,
                           double widthInches, double heightInches, double ratio)
    : choices_(Remembered()),
      documentKind_(documentKind),
      count_(count),
      selection_(selection),
      ratio_(ratio > 0 ? ratio : 0) {
  if (documentKind == kImageDocumentKind) {
    choices_.kind = kSingleImage;
    width_ = widthInches;
    height_ = heightInches;
    widthRange_ = heightRange_ = kPictureRange;
  } else {
    // A sheet opens on the index print; its single-picture size waits.
    choices_.kind = kIndexPrint;
    if (count == 1)
      parked_ = {widthInches, heightInches, kPictureRange, kPictureRange};
    else
      parked_ = {kSeveralPicturesWidth, 0, kPictureRange, SizeRange{}};
  }
}

void PrintOptions::Open(double pageWidthInches, double pageHeightInches) {
  pageWidth_ = pageWidthInches;
  pageHeight_ = pageHeightInches;
  savedHeader_ = choices_.header;
  savedFooter_ = choices_.footer;
  ProposeSize();
  opened_ = false;
  ApplyKind(choices_.kind);
  opened_ = true;
}

void PrintOptions::ApplyKind(int32_t kind) {
  if (opened_ && kind == choices_.kind)
    return;
  if (opened_ && kind == kSingleImage) {
    width_ = parked_.width;
    height_ = parked_.height;
    widthRange_ = parked_.widthRange;
    heightRange_ = parked_.heightRange;
  } else if (opened_) {
    parked_ = {width_, height_, widthRange_, heightRange_};
    width_ = height_ = 0;
    widthRange_ = heightRange_ = SizeRange{};
  }
  choices_.kind = kind;
  EnableHeaderFooter(HeaderFooterEnabled());
}

void PrintOptions::SetSizeCheck(bool on) {
  if (on)
    ProposeSize();
  choices_.size = on;
}

void PrintOptions::ProposeSize() {
  if (pageWidth_ <= 0 || pageHeight_ <= 0)
    return;
  if (count_ != 1 || ratio_ <= 0) {
    width_ = pageWidth_;
    return;
  }
  // The side that meets the page first decides.
  if (ratio_ <= pageWidth_ / pageHeight_) {
    height_ = pageHeight_;
    width_ = pageHeight_ * ratio_;
  } else {
    width_ = pageWidth_;
    height_ = pageWidth_ / ratio_;
  }
}

void PrintOptions::TypeWidth(std::string_view text) {
  width_ = FromShown(text);
  if (count_ == 1 && ratio_ > 0)
    height_ = width_ / ratio_;
}

void PrintOptions::TypeHeight(std::string_view text) {
  height_ = FromShown(text);
  if (ratio_ > 0)
    width_ = ratio_ * height_;
}

bool PrintOptions::SingleImageEnabled() const {
  return documentKind_ == kImageDocumentKind || selection_;
}

bool PrintOptions::HeaderFooterEnabled() const {
  return choices_.kind != kSingleImage && documentKind_ != kImageDocumentKind;
}

void PrintOptions::EnableHeaderFooter(bool enabled) {
  if (enabled == headerFooterEnabled_)
    return;
  if (enabled) {
    choices_.header = savedHeader_;
    choices_.footer = savedFooter_;
  } else {
    savedHeader_ = choices_.header;
    savedFooter_ = choices_.footer;
    choices_.header = choices_.footer = false;
  }
  headerFooterEnabled_ = enabled;
}

bool PrintOptions::Accept(std::string& message) {
  if (WidthEnabled()) {
    for (const auto& [value, range] : {std::pair{width_, widthRange_}, std::pair{height_, heightRange_}}) {
      constexpr double kSlack = 1e-9;
      if (value < range.minimum - kSlack || value > range.maximum + kSlack) {
        message = "Please enter a number between " + Shown(range.minimum) + " and " +
                  Shown(range.maximum) + ".";
        return false;
      }
    }
  }
  return true;
}

int32_t PrintOptions::PicturesPerPage() const {
  switch (choices_.perPageCode) {
    case 0:
      return 3;
    case 1:
      return 4;
    default:
      return 6;
  }
}

std::string PrintOptions::Shown(double inches) const {
  const double value = choices_.millimetres ? inches * kMillimetresPerInch : inches;
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return std::string(text, result.ptr);
}

double PrintOptions::FromShown(std::string_view text) const {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc())
    value = 0;
  return choices_.millimetres ? value / kMillimetresPerInch : value;
}

}  // namespace browser
