#pragma once
// A scripted prompt and a temporary volume for the file-operation tests.

#include <deque>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "browser/core/FileOperationPrompt.h"
#include "browser/core/VolumeList.h"

namespace browser_test {

class ScriptedPrompt : public browser::FileOperationPrompt {
 public:
  std::deque<browser::ReplaceAnswer> replaceAnswers;
  std::deque<bool> confirmAnswers;
  std::vector<std::string> asked;    // targets asked about and questions, in order
  std::vector<std::string> reports;

  browser::ReplaceAnswer AskReplace(const std::string& target) override {
    asked.push_back(target);
    if (replaceAnswers.empty())
      return browser::ReplaceAnswer::Cancel;
    const browser::ReplaceAnswer answer = replaceAnswers.front();
    replaceAnswers.pop_front();
    return answer;
  }
  bool Confirm(const std::string& text) override {
    asked.push_back(text);
    if (confirmAnswers.empty())
      return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
  }
  void Report(const std::string& text) override { reports.push_back(text); }
};

// The mount table of a machine whose one drive is `folder`.
inline browser::VolumeList VolumeAt(const TempFolder& folder) {
  return browser::VolumeList::FromMountInfo("40 1 8:1 / " + folder.Path() + " rw - ext4 /dev/sdz1 rw\n");
}

}  // namespace browser_test
