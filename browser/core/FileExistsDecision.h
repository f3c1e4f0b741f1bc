#pragma once
// What happens to a file whose target exists: the user's answer to the
// file-exists dialog, remembered over a run of files (overwrite all, cancel
// all). The dialog itself is asked through a function.

#include <functional>
#include <string>

namespace browser {

inline constexpr unsigned kStringFileExists = 1876;

// Results of the file-exists dialog.
inline constexpr int kFileExistsOverwrite = 100;
inline constexpr int kFileExistsOverwriteAll = 101;
inline constexpr int kFileExistsOtherFolder = 102;
inline constexpr int kFileExistsSkip = 103;
inline constexpr int kFileExistsCancelAll = 104;

struct FileExistsAnswer {
  int result = kFileExistsSkip;
  std::string folder = {};  // the folder chosen with kFileExistsOtherFolder
};

// Shows the dialog for the existing file.
using FileExistsAsk = std::function<FileExistsAnswer(const std::string& existingPath)>;

// The dialog's question for the existing file.
std::string FileExistsText(const std::string& existingPath);

class FileExistsDecision {
 public:
  enum class Action { Write, Skip, CancelAll };

  explicit FileExistsDecision(FileExistsAsk ask) : ask_(std::move(ask)) {}

  // Settles whether and where the next file is written: while `target`
  // exists and the user is still asked, the answer decides; another folder
  // moves `target` there with its name and tests again. After Cancel All
  // every later file is skipped without a question.
  Action Settle(std::string& target);

 private:
  FileExistsAsk ask_;
  bool askOnExisting_ = true;
  bool cancelAll_ = false;
};

}  // namespace browser
