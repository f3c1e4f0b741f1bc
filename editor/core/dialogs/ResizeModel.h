#pragma once
// The Resize dialog without its window: the picture's current size, the
// new size as typed, and the aspect lock that recomputes the other side
// from the side edited last.

#include <cstdint>
#include <string>

#include "editor/core/commands/geometry/ResizeCommand.h"

class ResizeModel {
 public:
  static constexpr int kMinSide = 8;
  static constexpr int kMaxSide = 8192;

  ResizeModel(int currentWidth, int currentHeight);

  std::string CurrentWidthText() const { return std::to_string(currentWidth_); }
  std::string CurrentHeightText() const { return std::to_string(currentHeight_); }
  const std::string& WidthText() const { return widthText_; }
  const std::string& HeightText() const { return heightText_; }
  bool KeepAspect() const { return keepAspect_; }

  // Takes the new size and the lock from the command's block.
  void SetParams(const ResizeParams& block);
  // The user typed into the width or the height edit, which keeps the text;
  // with the lock on, the other edit is refilled.
  void TypeWidth(std::string text);
  void TypeHeight(std::string text);
  // The check box: the lock toggles; switched on, the side edited last
  // sets the other again. Both edits are refilled.
  void ToggleKeepAspect();

  // OK: false, with the prompt to show, unless both sides are whole numbers
  // within 8..8192.
  bool Validate(std::string& prompt) const;
  void GetParams(ResizeParams& block) const;

 private:
  void KeepRatio();

  int currentWidth_;
  int currentHeight_;
  long long width_ = 0;
  long long height_ = 0;
  bool keepAspect_ = false;
  bool widthEditedLast_ = true;
  std::string widthText_;
  std::string heightText_;
};
