#pragma once
// The adjustment commands that run one filter with the settings of their
// parameter block.

#include <array>
#include <cstdint>

#include "editor/core/commands/adjust/FilterCommand.h"
#include "editor/core/filters/ColorBalanceFilter.h"
#include "editor/core/filters/EdgeFilter.h"
#include "editor/core/filters/SeparableFilter.h"
#include "editor/core/filters/TableFilter.h"
#include "editor/core/filters/UnsharpMaskFilter.h"

struct LevelParams {
  int16_t value;  // -100..100
};
static_assert(sizeof(LevelParams) == 2);

// Adds value * 60 / 100 to every channel.
class BrightnessCommand : public FilterCommand<LevelParams, BrightnessTableFilter> {
 public:
  BrightnessCommand();

 protected:
  void Load(const LevelParams& params) override { filter_->SetValue(params.value); }
};

// Stretches every channel away from 150 by 1 + value / 100.
class ContrastCommand : public FilterCommand<LevelParams, ContrastTableFilter> {
 public:
  ContrastCommand();

 protected:
  void Load(const LevelParams& params) override { filter_->SetValue(params.value); }
};

struct GammaParams {
  int16_t gammaX10;
};
static_assert(sizeof(GammaParams) == 2);

class GammaCommand : public FilterCommand<GammaParams, TableFilter> {
 public:
  GammaCommand();

  // table[i] = 255 ((i + 1) / 256) ^ (1 / g), table[0] = 0, for
  // g = gammaX10 / 10; the identity for g = 0.
  static void BuildTable(int16_t gammaX10, std::array<uint8_t, 256>& table);

 protected:
  void Load(const GammaParams& params) override;

 private:
  std::array<uint8_t, 256> table_{};
};

struct ColorBalanceParams {
  int16_t red, green, blue;  // percentages, -100..100
};
static_assert(sizeof(ColorBalanceParams) == 6);

class ColorBalanceCommand : public FilterCommand<ColorBalanceParams, ColorBalanceFilter> {
 public:
  ColorBalanceCommand();
  // Spills one page of tiled memory first: the filter reads and writes large
  // bands.
  ImageStatus Apply(Image* source, ShortRect* sourceRect, Image* destination, ShortRect* destinationRect) override;

 protected:
  void Load(const ColorBalanceParams& params) override {
    filter_->SetBalance(params.red, params.green, params.blue);
  }
};

struct StrengthParams {
  int16_t strength;   // 0..100
  int16_t threshold;
};
static_assert(sizeof(StrengthParams) == 4);

class BlurCommand : public FilterCommand<StrengthParams, GaussianBlurFilter> {
 public:
  BlurCommand();

 protected:
  void Load(const StrengthParams& params) override {
    filter_->SetStrength(params.strength);
    filter_->SetThreshold(params.threshold);
  }
};

class SharpenCommand : public FilterCommand<StrengthParams, UnsharpMask7Filter> {
 public:
  SharpenCommand();

 protected:
  void Load(const StrengthParams& params) override {
    filter_->SetAmount(params.strength);
    filter_->SetThreshold(params.threshold);
  }
};

struct EdgeParams {
  int16_t high;
  int16_t low;
  int16_t gain;
  int16_t unused;  // keeps the mode aligned in the block
  int32_t mode;
};
static_assert(sizeof(EdgeParams) == 12);

// Sobel edges times the gain. Thresholds and mode ride in the block, from the
// filter's defaults, but only the gain is applied.
class EdgeCommand : public FilterCommand<EdgeParams, EdgeFilter> {
 public:
  EdgeCommand();
  // The filter's threshold tables live for the run.
  ImageStatus PreApply() override;
  void PostApply() override;

 protected:
  void Load(const EdgeParams& params) override { filter_->gain = params.gain; }
};
