#pragma once
// Progress sinks for tests: one records every report as text, in order; one
// keeps the texts an operation shows and cancels when told.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "imagecore/base/Progress.h"

namespace progresstest {

using Calls = std::vector<std::string>;

class RecordingSink : public ProgressSink {
 public:
  Calls calls;
  int cancelled = 0;

  void Open() override { Record("Open"); }
  void Close() override { Record("Close"); }
  void SetLevelText(int level, const char* text) override {
    Record("Text " + std::to_string(level) + " '" + text + "'");
  }
  void SetLevelTextId(int level, unsigned id) override {
    Record("TextId " + std::to_string(level) + " " + std::to_string(id));
  }
  void SetLevelPercent(int level, int percent) override {
    Record("Level " + std::to_string(level) + " " + std::to_string(percent));
  }
  void SetOverallPercent(int percent) override { Record("Overall " + std::to_string(percent)); }
  void LevelOpened(int level) override { Record("Opened " + std::to_string(level)); }
  void LevelClosed(int level) override { Record("Closed " + std::to_string(level)); }
  int IsCancelled() override { return cancelled; }
  void SetIndeterminate(int level) override { Record("Indeterminate " + std::to_string(level)); }
  void Pulse(int level) override { Record("Pulse " + std::to_string(level)); }

  // The calls made since the last Take.
  Calls Take() { return std::exchange(calls, {}); }

 private:
  void Record(std::string call) { calls.push_back(std::move(call)); }
};

// The outermost level's texts (a level opens with an empty one, left out),
// whether the last report was the end of the whole operation, and a cancel
// once `cancelWhen` holds.
class TextSink : public ProgressSink {
 public:
  void Open() override {}
  void SetLevelText(int level, const char* text) override {
    if (level == 1 && *text)
      texts.emplace_back(text);
  }
  void SetOverallPercent(int percent) override { finished = percent == 100; }
  int IsCancelled() override { return cancelWhen && cancelWhen() ? 1 : 0; }

  // Forgets what was recorded; cancels from the `count`-th question on
  // (never for a negative count).
  void CancelAfter(int count) {
    texts.clear();
    finished = false;
    cancelWhen = [count, asked = 0]() mutable { return count >= 0 && ++asked >= count; };
  }

  std::vector<std::string> texts;
  bool finished = false;
  std::function<bool()> cancelWhen;
};

}  // namespace progresstest
