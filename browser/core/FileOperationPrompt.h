#pragma once
// The questions and reports of the file operations; the window side shows
// them, tests script them.

#include <string>

namespace browser {

enum class ReplaceAnswer { Yes, YesToAll, No, Cancel };

class FileOperationPrompt {
 public:
  virtual ~FileOperationPrompt() = default;
  // Whether the existing `target` is replaced.
  virtual ReplaceAnswer AskReplace(const std::string& target) = 0;
  // A yes/no question; true for yes.
  virtual bool Confirm(const std::string& text) = 0;
  // Why an operation was refused or failed.
  virtual void Report(const std::string& text) = 0;
};

}  // namespace browser
