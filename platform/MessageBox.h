#pragma once
// Message boxes and prompts. Every box the program shows goes through here:
// the main program installs presenters that show real dialogs; tests queue
// the answers in advance and read the log of what was shown.
//
// Who answers, in this order: the next queued answer; else the presenter;
// else nobody is there to ask: the text goes to stderr and the answer is the
// one that changes nothing: kIdOk for an OK box, kIdCancel where the box has
// Cancel, kIdNo for Yes/No; a prompt is cancelled.
//
// Thread-safe; presenters are called without any lock held.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Buttons (low 4 bits) and icon (next 4 bits) of a box's style.
inline constexpr unsigned kMbOk = 0;
inline constexpr unsigned kMbOkCancel = 1;
inline constexpr unsigned kMbYesNoCancel = 3;
inline constexpr unsigned kMbYesNo = 4;
inline constexpr unsigned kMbRetryCancel = 5;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;

// Answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Shows a box and answers the button chosen. Null texts read as empty.
int ShowMessageBox(const char* text, const char* caption, unsigned style, void* owner = nullptr);

// Asks for a line of text, offering `initial`; no text when cancelled.
std::optional<std::string> ShowPrompt(const char* text, const char* caption, const char* initial,
                                      void* owner = nullptr);

using MessageBoxPresenter = std::function<int(const char* text, const char* caption, unsigned style, void* owner)>;
using PromptPresenter = std::function<std::optional<std::string>(const char* text, const char* caption,
                                                                 const char* initial, void* owner)>;

// An empty function removes the presenter.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
void SetPromptPresenter(PromptPresenter presenter);

// Answers for the next boxes and prompts, used in the order queued.
void QueueMessageBoxAnswer(int answer);
void QueuePromptAnswer(std::optional<std::string> answer);

// One box or prompt shown, whoever answered it.
struct ShownMessageBox {
  bool prompt = false;
  std::string text;
  std::string caption;
  unsigned style = 0;    // boxes only
  std::string initial;   // prompts only
};

std::vector<ShownMessageBox> MessageBoxLog();

// Empties the log and both answer queues.
void ClearMessageBoxScript();

}  // namespace platform
