#pragma once
// Copies, moves, renames and deletes files and folders for the user. It never
// replaces a file without asking (Yes / Yes to all / No / Cancel), writes each
// copy to a temporary file that takes the target name only when complete,
// moves between file systems as a copy and then a delete, deletes to the
// trash (asking before deleting for good where no trash takes a file),
// renames without replacing, and refuses to move, rename or delete a volume
// root, a folder holding another volume (a move between file systems or a
// delete for good would go through that volume) or a system folder, or to
// put a folder into itself. Refusals are
// decided before any file is touched.

#include <optional>
#include <string>
#include <vector>

#include "browser/core/FileOperationPrompt.h"
#include "browser/core/VolumeList.h"

class ProgressScope;
class ProgressSink;

namespace browser {

inline constexpr unsigned kStringTargetInvalid = 61483;

enum class FileOperationResult {
  Done,       // everything asked for was done or, by the user's answer, skipped
  Cancelled,  // the user cancelled; what was done stays done
  Failed,     // a file could not be handled (reported); the others were
  Refused,    // nothing was touched (reported)
};

class FileOperations {
 public:
  // `sink` shows the progress and answers cancel; null for none.
  FileOperations(FileOperationPrompt& prompt, VolumeList volumes, ProgressSink* sink = nullptr);

  // Into `folder`, each under its own name.
  FileOperationResult CopyInto(const std::vector<std::string>& sources, const std::string& folder);
  FileOperationResult MoveInto(const std::vector<std::string>& sources, const std::string& folder);

  // Onto the targets named one for each source.
  FileOperationResult Copy(const std::vector<std::string>& sources, const std::vector<std::string>& targets);
  FileOperationResult Move(const std::vector<std::string>& sources, const std::vector<std::string>& targets);

  // To the trash. A folder is only moved there when the user agrees.
  FileOperationResult Delete(const std::vector<std::string>& paths);

  // Gives `path` the name `newName` in its folder; an existing name is never replaced.
  FileOperationResult Rename(const std::string& path, const std::string& newName);

 private:
  enum class Step { Done, Skipped, Failed, Cancelled };

  FileOperationResult Transfer(const std::vector<std::string>& sources, const std::vector<std::string>& targets,
                               bool move);
  // The reason a transfer, or a delete or rename, may not start.
  std::optional<std::string> Refusal(const std::string& source, const std::string& target, bool move) const;
  std::optional<std::string> DeleteRefusal(const std::string& path) const;
  FileOperationResult Refuse(const std::string& text);
  // True for a volume root, a folder another volume is mounted in, and a
  // system folder: none is moved, renamed or deleted.
  bool IsFixed(const std::string& path) const;
  Step TransferEntry(const std::string& source, const std::string& target, bool move, ProgressScope& progress);
  Step TransferFolder(const std::string& source, const std::string& target, bool move, ProgressScope& progress);
  Step CopyFile(const std::string& source, const std::string& target, ProgressScope& progress);
  // Settles an existing target: Done to replace it, else Skipped or Cancelled.
  Step AskReplace(const std::string& target);
  Step Fail(const std::string& path);
  Step DeleteOne(const std::string& path, bool isFolder);

  FileOperationPrompt& prompt_;
  VolumeList volumes_;
  ProgressSink* sink_;
  bool replaceAll_ = false;
};

}  // namespace browser
