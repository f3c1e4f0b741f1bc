#include "platform/MessageBox.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace platform {
namespace {

struct Script {
  std::mutex mutex;
  MessageBoxPresenter boxPresenter;
  PromptPresenter promptPresenter;
  std::deque<int> boxAnswers;
  std::deque<std::optional<std::string>> promptAnswers;
  std::vector<ShownMessageBox> log;
};

Script& TheScript() {
  static Script script;
  return script;
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

// The answer when nobody can be asked: the button that changes nothing.
int AnswerThatChangesNothing(unsigned style) {
  switch (style & 0xF) {
    case kMbOkCancel:
    case kMbYesNoCancel:
    case kMbRetryCancel:
      return kIdCancel;
    case kMbYesNo:
      return kIdNo;
    default:
      return kIdOk;
  }
}

// Logs the box and takes its queued answer; without one, hands out a copy of
// the presenter, to be called with no lock held.
template <typename Answer, typename Presenter>
bool LogAndTakeQueued(ShownMessageBox shown, std::deque<Answer> Script::*queue, Presenter Script::*installed,
                      Answer* answer, Presenter* presenter) {
  Script& script = TheScript();
  std::lock_guard<std::mutex> guard(script.mutex);
  script.log.push_back(std::move(shown));
  std::deque<Answer>& answers = script.*queue;
  if (answers.empty()) {
    *presenter = script.*installed;
    return false;
  }
  *answer = std::move(answers.front());
  answers.pop_front();
  return true;
}

}  // namespace

int ShowMessageBox(const char* text, const char* caption, unsigned style, void* owner) {
  text = OrEmpty(text);
  caption = OrEmpty(caption);
  int answer = 0;
  MessageBoxPresenter presenter;
  if (LogAndTakeQueued({false, text, caption, style, {}}, &Script::boxAnswers, &Script::boxPresenter, &answer,
                       &presenter))
    return answer;
  if (presenter)
    return presenter(text, caption, style, owner);
  std::fprintf(stderr, "[%s] %s\n", caption, text);
  return AnswerThatChangesNothing(style);
}

std::optional<std::string> ShowPrompt(const char* text, const char* caption, const char* initial, void* owner) {
  text = OrEmpty(text);
  caption = OrEmpty(caption);
  initial = OrEmpty(initial);
  std::optional<std::string> answer;
  PromptPresenter presenter;
  if (LogAndTakeQueued({true, text, caption, 0, initial}, &Script::promptAnswers, &Script::promptPresenter, &answer,
                       &presenter))
    return answer;
  if (presenter)
    return presenter(text, caption, initial, owner);
  std::fprintf(stderr, "[%s] %s (no one to answer; cancelled)\n", caption, text);
  return std::nullopt;
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  Script& script = TheScript();
  std::lock_guard<std::mutex> guard(script.mutex);
  script.boxPresenter = std::move(presenter);
}

void SetPromptPresenter(PromptPresenter presenter) {
  Script& script = TheScript();
  std::lock_guard<std::mutex> guard(script.mutex);
  script.promptPresenter = std::move(presenter);
}

void QueueMessageBoxAnswer(int answer) {
  Script& script = TheScript();
  std::lock_guard<std::mutex> guard(script.mutex);
  script.boxAnswers.push_back(answer);
}

void QueuePromptAnswer(std::optional<std::string> answer) {
  Script& script = TheScript();
  std::lock_guard<std::mutex> guard(script.mutex);
  script.promptAnswers.push_back(std::move(answer));
}

std::vector<ShownMessageBox> MessageBoxLog() {
  Script& script = TheScript();
  std::lock_guard<std::mutex> guard(script.mutex);
  return script.log;
}

void ClearMessageBoxScript() {
  Script& script = TheScript();
  std::lock_guard<std::mutex> guard(script.mutex);
  script.log.clear();
  script.boxAnswers.clear();
  script.promptAnswers.clear();
}

}  // namespace platform
