/*
 * Turns the positions of nested steps into percentages and passes them to a display. A scope joins
 * its sink's stack when built and takes as its span the piece of the global scale that its
 * parent's next unit covers. SetPosition maps into that span, then reports for the scope and its
 * ancestors. The sink's default methods forward to dialog_, which lives from the opening of level
 * 1 to its closing.
 */
#include "imagecore/base/Progress.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "platform/module/ModuleStrings.h"

namespace {

// The module's current sink; each module that links the image core has its own.
std::atomic<ProgressSink*> currentSink{nullptr};

int32_t ClampToScale(double value) {
  return static_cast<int32_t>(std::clamp(value, 0.0, double{ProgressScope::kScaleEnd}));
}

// Rounds to the nearest percent: 4949 gives 49 and 4950 gives 50.
int32_t PercentOfScale(int32_t value) { return (value + 50) / 100; }

}  // namespace

// ProgressSink

ProgressSink::ProgressSink() {
  ProgressSink* none = nullptr;
  // The exchange succeeds only while the slot is null, so a later sink never displaces the current
  // one.
  currentSink.compare_exchange_strong(none, this);
}

ProgressSink::~ProgressSink() {
  ProgressSink* self = this;
  // Clears the slot only if it holds this sink; destroying another one leaves the current sink in
  // place.
  currentSink.compare_exchange_strong(self, nullptr);
}

ProgressSink* ProgressSink::Current() { return currentSink.load(); }

void ProgressSink::Close() {
  if (dialog_) {
    dialog_->DestroyWindow();
    delete dialog_;
    // Forgetting the pointer makes later reports, or a second Close, do nothing.
    dialog_ = nullptr;
  }
}

void ProgressSink::SetLevelText(int level, const char* text) {
  if (dialog_)
    dialog_->SetText(level, text);
}

void ProgressSink::SetLevelTextId(int level, unsigned id) {
  const char* text = platform::ModuleStrings().Find(id);
  SetLevelText(level, text ? text : "");
}

void ProgressSink::SetLevelPercent(int level, int percent) {
  if (dialog_)
    dialog_->SetLevelPercent(level, percent);
}

void ProgressSink::SetOverallPercent(int percent) {
  if (dialog_)
    dialog_->SetPercent(percent);
}

void ProgressSink::LevelOpened(int level) {
  // Only the outermost scope opens the display; deeper levels share it.
  if (level == 1)
    Open();
}

void ProgressSink::LevelClosed(int level) {
  if (level == 1)
    Close();
}

int ProgressSink::IsCancelled() { return dialog_ ? dialog_->IsCancelled() : 0; }

void ProgressSink::SetIndeterminate(int level) {
  if (dialog_)
    dialog_->SetIndeterminate(level);
}

void ProgressSink::Pulse(int level) {
  if (dialog_)
    dialog_->Pulse(level);
}

// ProgressScope

ProgressScope::ProgressScope(ProgressSink* sink) : sink_(sink) {
  // A scope that cannot join the sink's stack reports to nobody.
  if (sink_ && !sink_->scopes_.Append(this))
    sink_ = nullptr;
  if (!sink_)
    return;
  // The count already includes this scope, so levels start at 1 and the parent sits at index level
  // - 2: the third scope finds its parent at index 1.
  level_ = sink_->scopes_.GetCount();
  if (level_ > 1) {
    parent_ = static_cast<ProgressScope*>(sink_->scopes_.GetAt(static_cast<int16_t>(level_ - 2)));
    spanStart_ = parent_->currentValue_;
    // The span runs from the parent's present value to its next position. A parent with range 0..4
    // at position 1 gives 2500..5000. The sum is taken in 64 bits so the largest position cannot
    // overflow.
    spanEnd_ = parent_->Map(int64_t{parent_->position_} + 1);
    indeterminate_ = parent_->indeterminate_;
  }
  currentValue_ = spanStart_;
  sink_->LevelOpened(level_);
  sink_->SetLevelPercent(level_, 0);
  sink_->SetLevelText(level_, "");
}

ProgressScope::~ProgressScope() {
  if (sink_) {
    sink_->LevelClosed(level_);
    sink_->scopes_.Remove(this);
  }
}

int32_t ProgressScope::Map(int64_t position) const {
  // Subtracting as doubles avoids integer overflow for extreme ranges. A reversed range works too,
  // since both differences change sign: 10..0 at 5 maps to the middle of the span.
  const double range = static_cast<double>(rangeEnd_) - rangeStart_;
  if (range == 0)
    return spanEnd_;
  const double offset = (static_cast<double>(spanEnd_) - spanStart_) / range * (static_cast<double>(position) - rangeStart_);
  // Adding 0.5 before truncation rounds to nearest: over the full scale, position 2 of 0..3 gives
  // 6666.67 and is stored as 6667.
  return ClampToScale(spanStart_ + std::trunc(offset + 0.5));
}

int32_t ProgressScope::ShareOfSpan(int32_t value) const {
  const double span = static_cast<double>(spanEnd_) - spanStart_;
  if (span == 0)
    return kScaleEnd;
  // The inverse of Map's scaling: 3750 within the span 2500..5000 gives 5000, half way.
  return ClampToScale(std::trunc(kScaleEnd / span * (static_cast<double>(value) - spanStart_) + 0.5));
}

void ProgressScope::SetRange(int32_t start, int32_t end) {
  rangeStart_ = start;
  rangeEnd_ = end;
  // Both ends must be stored first, because SetPosition clamps against them.
  SetPosition(start);
}

void ProgressScope::SetIndeterminate() {
  indeterminate_ = 1;
  if (sink_)
    sink_->SetIndeterminate(level_);
}

void ProgressScope::SetStep(int32_t step) { step_ = step; }

void ProgressScope::Step(int32_t count) {
  if (indeterminate_) {
    if (sink_)
      sink_->Pulse(level_);
    return;
  }
  // The product and sum are formed in 64 bits and then clamped, so a huge count stops at the
  // int32_t limits instead of wrapping.
  const int64_t target = int64_t{position_} + int64_t{count} * step_;
  SetPosition(static_cast<int32_t>(std::clamp<int64_t>(
      target, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

void ProgressScope::SetPosition(int32_t value) {
  if (indeterminate_) {
    if (sink_)
      sink_->Pulse(level_);
    return;
  }
  // min and max let a range that counts down clamp correctly.
  position_ = std::clamp(value, std::min(rangeStart_, rangeEnd_), std::max(rangeStart_, rangeEnd_));
  currentValue_ = Map(position_);
  if (!sink_)
    return;
  sink_->SetOverallPercent(PercentOfScale(currentValue_));
  // Ancestors are shown this scope's value measured in their own spans, while their stored
  // positions stay put. At 3750, a child spanning 2500..5000 shows 50 and a root spanning the full
  // scale shows 38.
  for (const ProgressScope* scope = this; scope; scope = scope->parent_)
    sink_->SetLevelPercent(scope->level_, PercentOfScale(scope->ShareOfSpan(currentValue_)));
}

void ProgressScope::Finish() { SetPosition(rangeEnd_); }

void ProgressScope::SetText(const char* text) {
  if (sink_)
    sink_->SetLevelText(level_, text ? text : "");
}

void ProgressScope::SetTextId(unsigned id) {
  if (sink_)
    sink_->SetLevelTextId(level_, id);
}

int ProgressScope::IsCancelled() { return sink_ ? sink_->IsCancelled() : 0; }
