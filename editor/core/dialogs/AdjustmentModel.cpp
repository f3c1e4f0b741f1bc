/*
 * Keeps each setting twice, as a number and as the text of its edit. Sliding sets the number and
 * rewrites the texts; typing keeps the text and derives a number that is always usable for the
 * preview. Validate judges the texts, while GetParams and PreviewBlock write the numbers, so
 * Validate has to pass before GetParams is called at OK. Gamma lives in gamma_ and Edge's gain in
 * gain_; the other kinds use values_.
 */
#include "editor/core/dialogs/AdjustmentModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "editor/core/commands/adjust/FilterCommands.h"
#include "editor/core/dialogs/EditNumbers.h"

namespace {

// These limits have to agree with the gamma slider's 80 to 220 and with the prompt in Validate.
constexpr double kGammaMin = 0.8;
constexpr double kGammaMax = 2.2;

// Copies bytes instead of casting the pointer, so the block needs no particular alignment; Block
// must be trivially copyable.
template <class Block>
Block ReadBlock(const void* block) {
  Block fields;
  std::memcpy(&fields, block, sizeof(Block));
  return fields;
}

template <class Block>
void WriteBlock(void* block, const Block& fields) {
  std::memcpy(block, &fields, sizeof(Block));
}

template <class Block>
AdjustmentBlock MakeBlock(const Block& fields) {
  static_assert(sizeof(Block) <= sizeof(AdjustmentBlock));
  // Zeroed first, so the bytes past a shorter struct are defined.
  AdjustmentBlock block{};
  WriteBlock(block.data(), fields);
  return block;
}

bool IsStrength(Adjustment kind) { return kind == Adjustment::kBlur || kind == Adjustment::kSharpen; }

// The size of the command's block.
size_t BlockSize(Adjustment kind) {
  switch (kind) {
    case Adjustment::kBlur:
    case Adjustment::kSharpen: return sizeof(StrengthParams);
    case Adjustment::kBrightness:
    case Adjustment::kContrast: return sizeof(LevelParams);
    case Adjustment::kColorBalance: return sizeof(ColorBalanceParams);
    case Adjustment::kGamma: return sizeof(GammaParams);
    case Adjustment::kEdge: return sizeof(EdgeParams);
  }
  return 0;
}

// Fifteen significant digits hide binary rounding: 137 * 0.01 shows as 1.37.
std::string GammaText(double gamma) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", gamma);
  return text;
}

// The added half rounds to the nearest hundredth. 1.15 * 100 comes out just below 115 and would
// otherwise be cut to 114.
int GammaPosition(double gamma) { return static_cast<int>(gamma * 100 + 0.5); }

}  // namespace

AdjustmentModel::AdjustmentModel(Adjustment kind) : kind_(kind) {
  // Strengths start at 1 because 0 lies outside their range.
  values_.fill(IsStrength(kind) ? 1 : 0);
  FillEdits();
}

int AdjustmentModel::Channels() const {
  switch (kind_) {
    case Adjustment::kEdge: return 0;
    case Adjustment::kColorBalance: return 3;
    default: return 1;
  }
}

SliderRange AdjustmentModel::Range() const {
  switch (kind_) {
    case Adjustment::kBlur:
    case Adjustment::kSharpen: return {.min = 1, .max = 9, .tick = 1, .page = 2, .line = 1};
    case Adjustment::kBrightness:
    case Adjustment::kContrast: return {.min = -100, .max = 100, .tick = 20, .page = 10, .line = 1};
    case Adjustment::kColorBalance: return {.min = -100, .max = 100, .tick = 0, .page = 10, .line = 1};
    case Adjustment::kGamma: return {.min = 80, .max = 220, .tick = 10, .page = 5, .line = 1};
    case Adjustment::kEdge: break;
  }
  return {};
}

int AdjustmentModel::EditLimit() const {
  switch (kind_) {
    case Adjustment::kContrast: return 8;
    case Adjustment::kGamma: return 5;
    default: return 0;
  }
}

int AdjustmentModel::SliderPosition(int channel) const {
  // Gamma ignores the channel; for the others at() throws on an index beyond the array.
  return kind_ == Adjustment::kGamma ? GammaPosition(gamma_) : values_.at(channel);
}

void AdjustmentModel::FillEdits() {
  for (int channel = 0; channel < Channels(); ++channel)
    edits_[channel] = kind_ == Adjustment::kGamma ? GammaText(gamma_) : std::to_string(values_[channel]);
}

void AdjustmentModel::SlideTo(int channel, int position) {
  if (channel < 0 || channel >= Channels())
    return;
  const SliderRange range = Range();
  position = std::clamp(position, range.min, range.max);
  if (kind_ == Adjustment::kGamma)
    gamma_ = position * 0.01;
  else
    values_[channel] = position;
  // Rewrites every channel's edit, not just this one. If red was typed as 250, its value is 100,
  // and sliding green makes red's edit show 100.
  FillEdits();
}

bool AdjustmentModel::Type(int channel, std::string text) {
  if (channel < 0 || channel >= Channels())
    return false;
  edits_[channel] = std::move(text);
  const std::string& typed = edits_[channel];
  if (kind_ == Adjustment::kGamma) {
    // Text that is no number reads as 0 and so previews at 0.8, and 3 previews at 2.2. The edit
    // keeps what was typed, and Validate still refuses it.
    gamma_ = std::clamp(std::atof(typed.c_str()), kGammaMin, kGammaMax);
    return true;
  }
  const SliderRange range = Range();
  if (IsStrength(kind_)) {
    // A refused text stays in the edit while the value keeps its last good number.
    if (!WholeNumberWithin(typed, range.min, range.max))
      return false;
    values_[channel] = static_cast<int>(*ParseWholeNumber(typed));
    return true;
  }
  // Non-numeric text counts as 0; the value is limited silently.
  const long value = std::strtol(typed.c_str(), nullptr, 10);
  // Limited as a long before the narrowing to int, so a huge number cannot wrap; 250 becomes 100.
  values_[channel] = static_cast<int>(std::clamp<long>(value, range.min, range.max));
  return true;
}

void AdjustmentModel::Reset() {
  values_.fill(0);
  FillEdits();
}

void AdjustmentModel::SetParams(const void* block) {
  if (block && kind_ == Adjustment::kEdge)
    gain_ = ReadBlock<EdgeParams>(block).gain;
}

bool AdjustmentModel::Validate(std::string& prompt) const {
  // Edge has no channels, so it passes without a check.
  for (int channel = 0; channel < Channels(); ++channel) {
    if (kind_ == Adjustment::kGamma) {
      const std::optional<double> gamma = ParseNumber(edits_[channel]);
      if (!gamma || *gamma < kGammaMin || *gamma > kGammaMax) {
        prompt = "Please enter a number between 0.8 and 2.2.";
        return false;
      }
      continue;
    }
    const SliderRange range = Range();
    if (!WholeNumberWithin(edits_[channel], range.min, range.max)) {
      prompt = IntegerRangePrompt(range.min, range.max);
      return false;
    }
  }
  return true;
}

void AdjustmentModel::GetParams(void* block) const {
  if (!block)
    return;
  switch (kind_) {
    case Adjustment::kBlur: {
      // Read, changed and written back, so that the threshold already in the block survives.
      auto fields = ReadBlock<StrengthParams>(block);
      fields.strength = static_cast<int16_t>(values_[0] * 10);
      WriteBlock(block, fields);
      return;
    }
    case Adjustment::kEdge: {
      auto fields = ReadBlock<EdgeParams>(block);
      fields.gain = gain_;
      WriteBlock(block, fields);
      return;
    }
    default: {
      // Copies only the command's own struct, as its block may be shorter than the 12-byte array.
      // The temporary array lives until the copy is done.
      std::memcpy(block, PreviewBlock().data(), BlockSize(kind_));
      return;
    }
  }
}

AdjustmentBlock AdjustmentModel::PreviewBlock() const {
  switch (kind_) {
    case Adjustment::kBlur:
    case Adjustment::kSharpen:
      // The slider's 1 to 9 becomes 10 to 90 in the block.
      return MakeBlock(StrengthParams{.strength = static_cast<int16_t>(values_[0] * 10), .threshold = 0});
    case Adjustment::kBrightness:
    case Adjustment::kContrast: return MakeBlock(LevelParams{.value = static_cast<int16_t>(values_[0])});
    case Adjustment::kColorBalance:
      return MakeBlock(ColorBalanceParams{.red = static_cast<int16_t>(values_[0]),
                                          .green = static_cast<int16_t>(values_[1]),
                                          .blue = static_cast<int16_t>(values_[2])});
    case Adjustment::kGamma:
      // The block holds tenths while the slider moves in hundredths: 1.37 gives 13.7 + 0.5, cut to
      // 14, the same as 1.4.
      return MakeBlock(GammaParams{.gammaX10 = static_cast<int16_t>(gamma_ * 10 + 0.5)});
    case Adjustment::kEdge: return MakeBlock(EdgeParams{.high = 0, .low = 0, .gain = gain_, .unused = 0, .mode = 0});
  }
  return {};
}
