#pragma once
// The progress receiver that shows the progress window: made hidden when the
// outermost level opens (the main window disabled from then on) and shown
// at the first report once the work has taken the show delay, so short
// operations never show a window.

#include <cstdint>
#include <memory>

#include "imagecore/base/Progress.h"

class ProgressDialog;

class ProgressDialogSink : public ProgressSink {
 public:
  // Pulses show the window after this long, whatever the show delay.
  static constexpr int32_t kPulseShowDelay = 2000;

  ProgressDialogSink() = default;
  // A progress window for an operation that starts while no sink is
  // current; null while one is (the operation reports to that one).
  static std::unique_ptr<ProgressDialogSink> UnlessOneIsCurrent();
  // Closes a dialog that is still open.
  ~ProgressDialogSink() override;

  // Makes the dialog, hidden while the show flag is set, else shown at once.
  void Open() override;
  void Close() override;
  // Texts of level 1 only; deeper levels' texts are dropped.
  void SetLevelText(int level, const char* text) override;
  void SetLevelTextId(int level, unsigned id) override;
  void SetOverallPercent(int percent) override;
  void Pulse(int level) override;

  // The open dialog, or null.
  ProgressDialog* Dialog() const;
  // Whether the dialog exists and waits to be shown.
  bool Waiting() const { return waiting_; }

 private:
  // Shows the waiting dialog once `delay` ms have passed since it opened.
  void ShowWhenDue(int32_t delay);

  bool waiting_ = false;
  uint32_t openTick_ = 0;
};
