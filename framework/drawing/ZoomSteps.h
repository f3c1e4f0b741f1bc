#pragma once
// The table of zoom ratios the image view steps through, largest first. One
// table exists; the image application owns it and callers reach it through
// Instance. No zoomed picture may be wider or higher than 32767 pixels.

#include <cstdint>
#include <vector>

#include "framework/drawing/ShortPoint.h"

struct ZoomRatio {
  int16_t numerator = 1;
  int16_t denominator = 1;
  bool operator==(const ZoomRatio&) const = default;
};

class ZoomSteps {
 public:
  static constexpr int kBadArgument = 11;
  static constexpr int kOutOfMemory = 2;

  // Becomes the instance; the destructor clears it again.
  ZoomSteps();
  ZoomSteps(const ZoomSteps&) = delete;
  ZoomSteps& operator=(const ZoomSteps&) = delete;
  virtual ~ZoomSteps();

  static ZoomSteps* Instance();

  // Takes a copy of the ratios in place of the table: 0, or kBadArgument for
  // null ratios, a count below 1 or a part below 1 (the table stays as it
  // was), kOutOfMemory when the copy cannot be made.
  int SetSteps(const ZoomRatio* ratios, int16_t count);
  const std::vector<ZoomRatio>& Steps() const { return steps_; }

  // Whether ZoomIn and ZoomOut double or halve the ratio in the mode (0 or 1)
  // instead of taking the next table entry.
  void SetDoubling(int mode, bool doubling) { doubling_[mode != 0] = doubling; }
  bool ZoomsAboutCentre() const { return aboutCentre_; }
  void SetZoomAboutCentre(bool aboutCentre) { aboutCentre_ = aboutCentre; }

  // The largest entry not above n : d that fits the picture; `out` (and the
  // index, when asked) get it, or n : d with kBadArgument when none does.
  int FindStep(ShortPoint size, ZoomRatio ratio, ZoomRatio& out, int16_t* index = nullptr) const;
  // The next larger or smaller ratio that fits; kBadArgument when none.
  int ZoomIn(ShortPoint size, ZoomRatio current, ZoomRatio& out, int mode) const;
  int ZoomOut(ShortPoint size, ZoomRatio current, ZoomRatio& out, int mode) const;
  // Whether the step succeeds with a ratio of another value.
  bool CanZoomIn(ShortPoint size, ZoomRatio current, int mode) const;
  bool CanZoomOut(ShortPoint size, ZoomRatio current, int mode) const;

 private:
  // FindStep for the value numerator / denominator, which may leave 16 bits.
  int FindValue(ShortPoint size, int32_t numerator, int32_t denominator, ZoomRatio& out, int16_t* index) const;

  bool doubling_[2] = {false, true};  // by mode
  bool aboutCentre_ = true;
  std::vector<ZoomRatio> steps_;
};
