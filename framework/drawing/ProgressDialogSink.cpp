#include "framework/drawing/ProgressDialogSink.h"

#include <new>

#include "framework/drawing/ProgressDialog.h"
#include "platform/Ticks.h"

ProgressDialogSink::~ProgressDialogSink() { Close(); }

std::unique_ptr<ProgressDialogSink> ProgressDialogSink::UnlessOneIsCurrent() {
  return ProgressSink::Current() ? nullptr : std::make_unique<ProgressDialogSink>();
}

ProgressDialog* ProgressDialogSink::Dialog() const { return static_cast<ProgressDialog*>(dialog_); }

void ProgressDialogSink::Open() {
  Close();  // a dialog left open is not leaked
  waiting_ = true;
  openTick_ = platform::TickCount();
  auto* dialog = new (std::nothrow) ProgressDialog;
  if (!dialog) {
    waiting_ = false;
    return;
  }
  dialog_ = dialog;
  dialog->Create(nullptr);
  if (!ShowFlag()) {
    dialog->Show();
    waiting_ = false;
  }
}

void ProgressDialogSink::Close() {
  ProgressSink::Close();
  waiting_ = false;
}

void ProgressDialogSink::SetLevelText(int level, const char* text) {
  if (level == 1)
    ProgressSink::SetLevelText(level, text);
}

void ProgressDialogSink::SetLevelTextId(int level, unsigned id) {
  if (level == 1)
    ProgressSink::SetLevelTextId(level, id);
}

void ProgressDialogSink::SetOverallPercent(int percent) {
  ShowWhenDue(ShowDelay());
  ProgressSink::SetOverallPercent(percent);
}

void ProgressDialogSink::Pulse(int level) {
  ShowWhenDue(kPulseShowDelay);
  ProgressSink::Pulse(level);
}

void ProgressDialogSink::ShowWhenDue(int32_t delay) {
  if (!waiting_ || !dialog_)
    return;
  // Wrap-safe; a clock that went back counts as due.
  const int32_t waited = platform::TickDiff(platform::TickCount(), openTick_);
  if (waited >= delay || waited < 0) {
    Dialog()->Show();
    waiting_ = false;
  }
}
