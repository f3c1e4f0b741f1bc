#pragma once
// The file operations' questions and reports as the user sees them: the
// replace question with Yes / Yes to all / No / Cancel, yes/no questions and
// reports through the program's message boxes, and the progress window
// with its Cancel button.

#include "browser/core/FileOperationPrompt.h"
#include "framework/drawing/ProgressDialogSink.h"

class wxWindow;

class FileOperationDialogs : public browser::FileOperationPrompt {
 public:
  static constexpr int kIdYesToAll = 1;

  // `owner` owns the dialogs (borrowed; may be null).
  explicit FileOperationDialogs(wxWindow* owner) : owner_(owner) {}

  browser::ReplaceAnswer AskReplace(const std::string& target) override;
  bool Confirm(const std::string& text) override;
  void Report(const std::string& text) override;

  // The progress window's receiver, for FileOperations.
  ProgressSink* Progress() { return &progress_; }

 private:
  wxWindow* owner_;
  ProgressDialogSink progress_;
};
