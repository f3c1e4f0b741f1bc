#pragma once
// A slide show's course through its slides: which picture is shown, which
// are held loaded (the current one and its neighbours: at most three), when
// the timer moves on, and what the keys and clicks do. The full-screen
// window runs it: it gives the screen and the canvas, calls Tick every
// 500 ms and hands on the user's moves, and closes once Running is false.

#include <cstdint>
#include <memory>
#include <vector>

#include "browser/core/Slide.h"
#include "imagecore/base/ShortRect.h"
#include "imagecore/image/ImageTypes.h"

class SDXDocumentFile;

namespace browser {

class SlideCanvas;

// Milliseconds between the show's ticks.
inline constexpr uint32_t kSlideTickMilliseconds = 500;

class SlideShow {
 public:
  SlideShow();
  ~SlideShow();
  SlideShow(const SlideShow&) = delete;
  SlideShow& operator=(const SlideShow&) = delete;

  // kStatusBadArgument, and nothing stored, for a type the settings do not
  // offer (random, the wipes, the blinds and the 16-pixel dissolve).
  ImageStatus SetOptions(bool looping, int16_t interval, int32_t type);
  // Appends a slide with a copy of the file object (the catalog may replace
  // its own while the show runs). kStatusBadArgument for null,
  // kStatusNoMemory when the copy cannot be made.
  ImageStatus AddSlide(const SDXDocumentFile* file);
  void ClearSlides();
  int32_t SlideCount() const { return static_cast<int32_t>(slides_.size()); }
  Slide& SlideAt(int32_t index) { return *slides_[index]; }

  int32_t TransitionType() const { return transitionType_; }
  int16_t Interval() const { return interval_; }
  bool Looping() const { return looping_; }
  uint32_t BackgroundColour() const { return background_; }

  // Starts a run on the screen's canvas (borrowed until the run ends): the
  // first slide loaded ahead, shown at the first tick. False without slides.
  bool Start(int16_t screenWidth, int16_t screenHeight, SlideCanvas& canvas);
  bool Running() const { return running_; }
  // Ends the run (Esc, a double click, the window gone).
  void Stop() { running_ = false; }

  void Next();
  void Previous();
  void First();
  void Last();
  // The timer: the first slide after the start, else the next one (or the
  // previous, after a move back) once the interval has passed.
  void Tick();
  // Whole seconds of the clock since the current slide was drawn.
  int32_t SecondsShown() const;

  // The slide shown, -1 before the first.
  int32_t Current() const { return current_; }
  // Slides holding a picture.
  int32_t PicturesHeld() const;

 private:
  void Prepare();
  int32_t NextOf(int32_t index) const;
  int32_t PreviousOf(int32_t index) const;
  // Moves to the slide, its neighbours the ones given.
  void MoveTo(int32_t previous, int32_t current, int32_t next, bool forward);
  void ShowCurrent();
  void Load(int32_t index);
  // Drops every picture but those of the current slide and its neighbours.
  void UnloadOthers();

  std::vector<std::unique_ptr<Slide>> slides_;
  int32_t transitionType_ = kTransitionShowType;
  int16_t interval_ = 0;
  bool looping_ = false;
  uint32_t background_ = 0;
  ShortRect screen_;
  SlideCanvas* canvas_ = nullptr;
  int32_t previous_ = -1;
  int32_t current_ = -1;
  int32_t next_ = -1;
  bool running_ = false;
  bool advanceNow_ = false;
  bool forward_ = true;
  uint32_t shownTime_ = 0;
  ShortRect previousPicture_;
};

}  // namespace browser
