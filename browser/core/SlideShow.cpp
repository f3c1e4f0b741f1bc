#include "browser/core/SlideShow.h"

#include <algorithm>
#include <new>

#include "browser/core/SlideCanvas.h"
#include "fileformats/SDXDocumentFile.h"
#include "platform/Ticks.h"

namespace browser {

namespace {

bool IsOfferedType(int32_t type) {
  switch (type) {
    case kTransitionRandom:
    case kTransitionWipeDown:
    case kTransitionWipeUp:
    case kTransitionWipeLeft:
    case kTransitionWipeRight:
    case kTransitionBlindsHorizontal:
    case kTransitionBlindsVertical:
    case kTransitionDissolve16:
      return true;
    default:
      return false;
  }
}

// Pictures of every slide stay loaded in shows this short.
constexpr int32_t kSlidesAlwaysHeld = 3;

}  // namespace

SlideShow::SlideShow() = default;

SlideShow::~SlideShow() = default;

ImageStatus SlideShow::SetOptions(bool looping, int16_t interval, int32_t type) {
  if (!IsOfferedType(type))
    return kStatusBadArgument;
  looping_ = looping;
  interval_ = interval;
  transitionType_ = type;
  return kStatusOk;
}

ImageStatus SlideShow::AddSlide(const SDXDocumentFile* file) {
  if (!file)
    return kStatusBadArgument;
  std::unique_ptr<SDXDocumentFile> copy = CloneOf(file);
  std::unique_ptr<Slide> slide(copy ? new (std::nothrow) Slide(std::move(copy)) : nullptr);
  if (!slide)
    return kStatusNoMemory;
  slides_.push_back(std::move(slide));
  return kStatusOk;
}

void SlideShow::ClearSlides() {
  slides_.clear();
  previous_ = current_ = next_ = -1;
}

bool SlideShow::Start(int16_t screenWidth, int16_t screenHeight, SlideCanvas& canvas) {
  if (slides_.empty())
    return false;
  screen_ = ShortRect(0, 0, screenWidth, screenHeight);
  canvas_ = &canvas;
  Prepare();
  running_ = true;
  return true;
}

void SlideShow::Prepare() {
  previous_ = -1;
  next_ = 0;
  Load(next_);
  current_ = PreviousOf(next_);
  previous_ = current_ < 0 ? -1 : PreviousOf(current_);
  advanceNow_ = true;
  forward_ = true;
  previousPicture_ = ShortRect();
}

int32_t SlideShow::NextOf(int32_t index) const {
  if (index + 1 < SlideCount())
    return index + 1;
  return looping_ ? 0 : -1;
}

int32_t SlideShow::PreviousOf(int32_t index) const {
  if (index > 0)
    return index - 1;
  return looping_ ? SlideCount() - 1 : -1;
}

void SlideShow::Next() {
  if (next_ < 0) {
    running_ = false;
    return;
  }
  MoveTo(current_, next_, NextOf(next_), true);
  Load(next_);
}

void SlideShow::Previous() {
  if (previous_ < 0) {
    running_ = false;
    return;
  }
  MoveTo(PreviousOf(previous_), previous_, current_, false);
  Load(previous_);
}

void SlideShow::First() { MoveTo(PreviousOf(0), 0, NextOf(0), true); }

void SlideShow::Last() {
  const int32_t last = SlideCount() - 1;
  MoveTo(PreviousOf(last), last, NextOf(last), false);
}

void SlideShow::MoveTo(int32_t previous, int32_t current, int32_t next, bool forward) {
  forward_ = forward;
  previous_ = previous;
  current_ = current;
  next_ = next;
  UnloadOthers();
  ShowCurrent();
}

void SlideShow::UnloadOthers() {
  if (SlideCount() <= kSlidesAlwaysHeld)
    return;
  for (int32_t i = 0; i < SlideCount(); ++i) {
    if (i != previous_ && i != current_ && i != next_)
      slides_[i]->Unload();
  }
}

void SlideShow::ShowCurrent() {
  if (current_ < 0 || !canvas_)
    return;
  Slide& slide = *slides_[current_];
  const SlideStage stage{canvas_, screen_, background_, previousPicture_};
  ShortRect shown;
  if (slide.Show(stage, slide.TransitionType(transitionType_), shown) != kStatusOk)
    return;
  shownTime_ = platform::TickCount();
  previousPicture_ = shown;
}

void SlideShow::Load(int32_t index) {
  if (index >= 0)
    slides_[index]->Load(static_cast<int16_t>(screen_.right), static_cast<int16_t>(screen_.bottom));
}

void SlideShow::Tick() {
  if (!running_)
    return;
  if (advanceNow_) {
    advanceNow_ = false;
    Next();
    return;
  }
  if (current_ < 0)
    return;
  const int16_t interval = slides_[current_]->Interval(interval_);
  if (interval > 0 && SecondsShown() >= interval) {
    if (forward_)
      Next();
    else
      Previous();
  }
}

int32_t SlideShow::SecondsShown() const {
  // The seconds' count, taken across a wrap of the tick counter.
  const uint32_t elapsed = platform::TickCount() - shownTime_;
  return static_cast<int32_t>((shownTime_ % 1000 + elapsed) / 1000);
}

int32_t SlideShow::PicturesHeld() const {
  return static_cast<int32_t>(
      std::count_if(slides_.begin(), slides_.end(), [](const auto& slide) { return slide->IsLoaded(); }));
}

}  // namespace browser
