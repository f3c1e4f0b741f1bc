#pragma once
// The settings of an adjustment dialog without its window: the values its
// sliders and edits show, how sliding and typing change them, the check at
// OK and the parameter blocks it reads, writes and previews with.

#include <array>
#include <cstdint>
#include <string>

enum class Adjustment { kBlur, kBrightness, kEdge, kColorBalance, kContrast, kGamma, kSharpen };

// A slider's track: positions, tick frequency, Page and arrow-key steps.
struct SliderRange {
  int min = 0;
  int max = 0;
  int tick = 0;  // 0: no ticks
  int page = 0;
  int line = 0;
};

// The largest parameter block of an adjustment (Edge's).
using AdjustmentBlock = std::array<uint8_t, 12>;

class AdjustmentModel {
 public:
  // Opens on the adjustment's own initial values.
  explicit AdjustmentModel(Adjustment kind);

  Adjustment Kind() const { return kind_; }
  // Sliders, each with its edit: 0 (Edge), 3 (Color Balance) or 1.
  int Channels() const;
  SliderRange Range() const;
  int SliderPosition(int channel) const;
  const std::string& EditText(int channel) const { return edits_.at(channel); }
  // The longest text an edit takes; 0 for no limit.
  int EditLimit() const;

  // A slider moved to `position`: the value follows, the edits are refilled.
  void SlideTo(int channel, int position);
  // The user typed `text` into an edit, which keeps it as typed. True when
  // the value changed so that the preview is to be drawn again; Blur and
  // Sharpen take only an integer within their range.
  bool Type(int channel, std::string text);
  // Every value 0 (Color Balance's Reset).
  void Reset();

  // Edge keeps the block's gain; the others stay on their initial values
  // whatever the block holds, so a run never starts from the last one's.
  void SetParams(const void* block);
  // OK: false, with the prompt to show, when an edit holds no value in
  // range; the dialog then stays open.
  bool Validate(std::string& prompt) const;
  // Writes the fields the dialog owns into the command's block; its other
  // fields stay as they were.
  void GetParams(void* block) const;
  // The block the preview runs the command with (the command's layout).
  AdjustmentBlock PreviewBlock() const;

 private:
  void FillEdits();

  Adjustment kind_;
  std::array<int, 3> values_{};  // gamma in hundredths
  double gamma_ = 1.0;
  int16_t gain_ = 4;
  std::array<std::string, 3> edits_;
};
