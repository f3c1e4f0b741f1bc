/*
 * Gives each adjustment command its progress text, dialog and filter, and leaves the run to
 * FilterCommand, which calls Load before it attaches the filter to the source. A filter that could
 * not be allocated leaves filter_ null, so the code here that FilterCommand's own check does not
 * cover tests it first.
 */
#include "editor/core/commands/adjust/FilterCommands.h"

#include <cmath>
#include <new>

#include "editor/core/commands/DialogIds.h"
#include "imagecore/tmm/Tmm.h"

BrightnessCommand::BrightnessCommand()
    : FilterCommand(34002, kBrightnessDialog, new (std::nothrow) BrightnessTableFilter(0, 60)) {}

ContrastCommand::ContrastCommand()
    : FilterCommand(34003, kContrastDialog, new (std::nothrow) ContrastTableFilter(0, 150)) {}

GammaCommand::GammaCommand() : FilterCommand(34008, kGammaDialog, new (std::nothrow) TableFilter) {
  // 10 is gamma 1.0, for which the table is the identity: level 128 gives 255 * 129 / 256 = 128.5,
  // cut to 128.
  params_.gammaX10 = 10;
}

void GammaCommand::BuildTable(int16_t gammaX10, std::array<uint8_t, 256>& table) {
  // For gammaX10 = 20, gamma is 2 and level 63 becomes 255 * sqrt(64 / 256) = 127.5, cut to 127.
  const double gamma = gammaX10 * 0.1;
  table[0] = 0;
  for (int i = 1; i < 256; ++i)
    table[i] = gamma == 0 ? static_cast<uint8_t>(i)
                          : static_cast<uint8_t>(255.0 * std::pow((i + 1) / 256.0, 1.0 / gamma));
}

void GammaCommand::Load(const GammaParams& params) {
  BuildTable(params.gammaX10, table_);
  filter_->SetTable(table_.data());
}

ColorBalanceCommand::ColorBalanceCommand()
    : FilterCommand(34005, kColorBalanceDialog, new (std::nothrow) ColorBalanceFilter) {}

ImageStatus ColorBalanceCommand::Apply(Image* source, ShortRect* sourceRect, Image* destination,
                                       ShortRect* destinationRect) {
  TmmSwapOutOnePage();
  return FilterCommand::Apply(source, sourceRect, destination, destinationRect);
}

BlurCommand::BlurCommand() : FilterCommand(34000, kBlurDialog, new (std::nothrow) GaussianBlurFilter) {}

SharpenCommand::SharpenCommand() : FilterCommand(34012, kSharpenDialog, new (std::nothrow) UnsharpMask7Filter) {}

EdgeCommand::EdgeCommand() : FilterCommand(34004, kEdgeDialog, new (std::nothrow) EdgeFilter) {
  // The block starts from the filter's own values, so the dialog opens with them; the 0 fills the
  // unused field.
  if (filter_)
    params_ = {filter_->high, filter_->low, filter_->gain, 0, filter_->mode};
}

// Succeeds even without a filter, because Apply then reports the missing filter itself.
ImageStatus EdgeCommand::PreApply() {
  if (filter_)
    filter_->BuildTables();
  return kStatusOk;
}

void EdgeCommand::PostApply() {
  if (filter_)
    filter_->FreeTables();
}
