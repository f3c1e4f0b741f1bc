#pragma once
// A progress sink for tests: it records every report as text, in order.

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

}  // namespace progresstest
