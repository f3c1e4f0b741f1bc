#pragma once
// Nested progress. Each level of a long operation opens a ProgressScope on the
// stack of the operation; the scope maps its own range into the part of the
// global scale 0..10000 its parent gave it and reports to one ProgressSink.
// A sink and its scopes belong to one thread.

#include <cstddef>
#include <cstdint>

#include "imagecore/base/PtrArray.h"

namespace imagecore {

// The window that shows a sink's progress (the framework's progress dialog).
// The sink owns it from Open until Close.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  // Destroys the window; nothing when there is none.
  virtual void DestroyWindow() = 0;
  virtual int IsCancelled() = 0;
  virtual void SetText(int level, const char* text) = 0;
  virtual void SetLevelPercent(int level, int percent) = 0;
  virtual void SetPercent(int percent) = 0;
  virtual void SetIndeterminate(int level) = 0;
  virtual void Pulse(int level) = 0;
};

}  // namespace imagecore

// Receiver of the reports of every open scope. The base forwards each report
// to the display when one exists and does nothing otherwise.
class ProgressSink {
  friend struct ProgressSinkLayout;

 public:
  // The first sink made while the module has no current sink becomes current.
  ProgressSink();
  // A sink that never becomes the module's current sink (a worker's private
  // cancel receiver).
  struct NotCurrent {};
  explicit ProgressSink(NotCurrent) {}
  ProgressSink(const ProgressSink&) = delete;
  ProgressSink& operator=(const ProgressSink&) = delete;
  // A current sink leaves the module without one.
  virtual ~ProgressSink();

  // Shows the display; called when level 1 opens.
  virtual void Open() = 0;
  // Destroys the display's window, deletes the display and forgets it.
  virtual void Close();
  virtual void SetLevelText(int level, const char* text);
  // The string-table text for the id, then SetLevelText.
  virtual void SetLevelTextId(int level, unsigned id);
  virtual void SetLevelPercent(int level, int percent);
  virtual void SetOverallPercent(int percent);
  virtual void LevelOpened(int level);  // Open for level 1
  virtual void LevelClosed(int level);  // Close for level 1
  virtual int IsCancelled();            // the display's answer; 0 without one
  virtual void SetIndeterminate(int level);
  virtual void Pulse(int level);

  // The module's current sink, or null. Long operations without a sink of
  // their own report to it.
  static ProgressSink* Current();

  // Read by the dialog receiver: whether to wait before showing, and how long (ms).
  int ShowFlag() const { return showFlag_; }
  void SetShowFlag(int flag) { showFlag_ = flag; }
  int ShowDelay() const { return showDelay_; }
  void SetShowDelay(int milliseconds) { showDelay_ = milliseconds; }

  // Number of open scopes.
  int OpenLevels() const { return scopes_.GetCount(); }

 protected:
  imagecore::ProgressDisplay* dialog_ = nullptr;

 private:
  friend class ProgressScope;
  PtrArray scopes_;  // open scopes, outermost first
  int32_t showFlag_ = 1;
  int32_t showDelay_ = 2000;
};

// The host's sink reaches the camera plug-in's code through a pointer: both
// modules rely on this layout (the vtable pointer, then the fields).
struct ProgressSinkLayout {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(ProgressSink, dialog_) == 8 && offsetof(ProgressSink, scopes_) == 16 &&
                offsetof(ProgressSink, showFlag_) == 40 && offsetof(ProgressSink, showDelay_) == 44 &&
                sizeof(ProgressSink) == 48);
#pragma GCC diagnostic pop
};

// One level of a long operation. Scopes nest strictly: a scope is destroyed
// before the scope it was opened in.
class ProgressScope {
 public:
  static constexpr int32_t kScaleEnd = 10000;

  // With a null sink the scope does its arithmetic and reports to nobody.
  explicit ProgressScope(ProgressSink* sink);
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  virtual ~ProgressScope();

  // Sets the range and moves to its start.
  virtual void SetRange(int32_t start, int32_t end);
  // From now on positions and steps only pulse the display.
  virtual void SetIndeterminate();
  virtual void SetStep(int32_t step);
  // Moves count steps on; pulses when indeterminate.
  virtual void Step(int32_t count);
  // Moves to the value, clamped to the range, and reports the overall percent
  // and the percent of every open level.
  virtual void SetPosition(int32_t value);
  virtual void Finish();  // moves to the range end
  virtual void SetText(const char* text);
  virtual void SetTextId(unsigned id);
  virtual int IsCancelled();  // 0 without a sink

  // The sink the scope reports to (null: nobody); the scopes of an
  // operation's sub-steps open on it.
  ProgressSink* Sink() const { return sink_; }
  int Level() const { return level_; }
  int32_t SpanStart() const { return spanStart_; }
  int32_t SpanEnd() const { return spanEnd_; }
  int32_t CurrentValue() const { return currentValue_; }
  int32_t Position() const { return position_; }
  bool IsIndeterminate() const { return indeterminate_ != 0; }

 private:
  // The position's place on the global scale. An empty range counts as done:
  // it maps to the span end.
  int32_t Map(int64_t position) const;
  // How far the value has come within this scope's span, 0..10000. An empty
  // span counts as done.
  int32_t ShareOfSpan(int32_t value) const;

  ProgressSink* sink_;
  ProgressScope* parent_ = nullptr;
  int32_t level_ = 1;
  int32_t spanStart_ = 0;
  int32_t spanEnd_ = kScaleEnd;
  int32_t currentValue_ = 0;
  int32_t rangeStart_ = 0;
  int32_t rangeEnd_ = 100;
  int32_t position_ = 0;
  int32_t step_ = 1;
  int32_t indeterminate_ = 0;
};
