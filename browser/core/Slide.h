#pragma once
// One picture of a slide show: its own copy of the image-file object, the
// picture read from it (reduced to the screen) while loaded, and its own
// transition and interval, or the show's.

#include <cstdint>
#include <memory>

#include "browser/core/SDXTransition.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/image/ImageTypes.h"

class Image;
class SDXDocumentFile;

namespace browser {

class SlideCanvas;

// What the show lends a slide to draw itself.
struct SlideStage {
  SlideCanvas* canvas = nullptr;
  ShortRect screen;
  uint32_t background = 0;
  // The rectangle of the picture drawn before, at the origin; empty for none.
  ShortRect previousPicture;
};

class Slide {
 public:
  // Takes the file object (a copy the caller made for the slide).
  explicit Slide(std::unique_ptr<SDXDocumentFile> file);
  ~Slide();
  Slide(const Slide&) = delete;
  Slide& operator=(const Slide&) = delete;

  SDXDocumentFile* GetImageFile() const { return file_.get(); }

  // kTransitionShowType and 0 take the show's values.
  void SetTransitionType(int32_t type) { transitionType_ = type; }
  void SetInterval(int16_t seconds) { interval_ = seconds; }
  int32_t TransitionType(int32_t showType) const {
    return transitionType_ == kTransitionShowType ? showType : transitionType_;
  }
  int16_t Interval(int16_t showInterval) const { return interval_ == 0 ? showInterval : interval_; }

  // Reads the picture once, reduced to fit the screen with its ratio kept
  // (the full picture stays when the reduction fails). kStatusBadArgument
  // without an image file, the read's status otherwise.
  ImageStatus Load(int16_t screenWidth, int16_t screenHeight);
  void Unload();
  bool IsLoaded() const { return picture_ != nullptr; }
  const Image* Picture() const { return picture_.get(); }

  // Draws the picture centred on the stage's screen through a transition
  // over the union of its rectangle and the previous picture's; the parts
  // outside the picture take the background. The picture's rectangle at the
  // origin goes to `shown`. Loads first when needed; the load's status, or
  // kStatusBadArgument without a canvas.
  ImageStatus Show(const SlideStage& stage, int32_t transitionType, ShortRect& shown);

 private:
  std::unique_ptr<SDXDocumentFile> file_;
  std::unique_ptr<Image> picture_;
  int32_t transitionType_ = kTransitionShowType;
  int16_t interval_ = 0;
};

}  // namespace browser
