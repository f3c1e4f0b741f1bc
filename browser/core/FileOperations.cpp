#include "browser/core/FileOperations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "browser/core/AutoName.h"
#include "browser/core/BrowserStrings.h"
#include "browser/core/CopyStreamToFile.h"
#include "browser/core/SystemFolders.h"
#include "imagecore/base/Progress.h"
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/FolderListing.h"
#include "platform/Paths.h"
#include "platform/Trash.h"

namespace browser {
namespace {

using Result = FileOperationResult;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Each source's name in `folder`.
std::vector<std::string> TargetsIn(const std::vector<std::string>& sources, const std::string& folder) {
  std::vector<std::string> targets;
  for (const std::string& source : sources)
    targets.push_back(PathInFolder(folder, LeafName(source)));
  return targets;
}

std::string StaysText(const std::string& path) {
  return path + " is a drive, holds one or is a system folder: it is not moved, renamed or deleted.";
}

}  // namespace

FileOperations::FileOperations(FileOperationPrompt& prompt, VolumeList volumes, ProgressSink* sink)
    : prompt_(prompt), volumes_(std::move(volumes)), sink_(sink) {}

FileOperationResult FileOperations::CopyInto(const std::vector<std::string>& sources, const std::string& folder) {
  return Transfer(sources, TargetsIn(sources, folder), false);
}

FileOperationResult FileOperations::MoveInto(const std::vector<std::string>& sources, const std::string& folder) {
  return Transfer(sources, TargetsIn(sources, folder), true);
}

FileOperationResult FileOperations::Copy(const std::vector<std::string>& sources,
                                         const std::vector<std::string>& targets) {
  return Transfer(sources, targets, false);
}

FileOperationResult FileOperations::Move(const std::vector<std::string>& sources,
                                         const std::vector<std::string>& targets) {
  return Transfer(sources, targets, true);
}

FileOperationResult FileOperations::Refuse(const std::string& text) {
  prompt_.Report(text);
  return Result::Refused;
}

bool FileOperations::IsFixed(const std::string& path) const {
  const std::string location = ResolvedLocation(path);
  return volumes_.IsVolumeRoot(location) || volumes_.HoldsVolume(location) || IsSystemFolder(path);
}

std::optional<std::string> FileOperations::Refusal(const std::string& source, const std::string& target, bool move) const {
  struct stat info;
  if (lstat(source.c_str(), &info) != 0)
    return "Cannot find " + source + ".";
  if (move && IsFixed(source))
    return StaysText(source);
  if (!volumes_.IsReady(platform::ParentFolder(target)))
    return TextWithValue(kStringTargetInvalid, "");
  if (S_ISDIR(info.st_mode) && IsInsideFolder(platform::ParentFolder(target), source))
    return "The folder " + source + " cannot be put into itself.";
  return std::nullopt;
}

FileOperationResult FileOperations::Transfer(const std::vector<std::string>& sources,
                                             const std::vector<std::string>& targets, bool move) {
  if (sources.size() != targets.size())
    return Refuse("Each file needs one target.");
  for (size_t i = 0; i < sources.size(); ++i)
    if (const std::optional<std::string> refusal = Refusal(sources[i], targets[i], move))
      return Refuse(*refusal);
  ProgressScope progress(sink_);
  progress.SetRange(0, static_cast<int32_t>(sources.size()));
  bool failed = false;
  for (size_t i = 0; i < sources.size(); ++i) {
    if (progress.IsCancelled())
      return Result::Cancelled;
    const Step step = TransferEntry(sources[i], targets[i], move, progress);
    if (step == Step::Cancelled)
      return Result::Cancelled;
    failed |= step == Step::Failed;
    progress.SetPosition(static_cast<int32_t>(i + 1));
  }
  return failed ? Result::Failed : Result::Done;
}

FileOperations::Step FileOperations::Fail(const std::string& path) {
  const platform::FileError error = platform::LastFileError();
  prompt_.Report(path + ": " + platform::ErrorText(error.code, error.sysErrno));
  return Step::Failed;
}

FileOperations::Step FileOperations::AskReplace(const std::string& target) {
  if (replaceAll_)
    return Step::Done;
  switch (prompt_.AskReplace(target)) {
    case ReplaceAnswer::YesToAll:
      replaceAll_ = true;
      return Step::Done;
    case ReplaceAnswer::Yes:
      return Step::Done;
    case ReplaceAnswer::No:
      return Step::Skipped;
    default:
      return Step::Cancelled;
  }
}

FileOperations::Step FileOperations::TransferEntry(const std::string& source, const std::string& target, bool move,
                                                   ProgressScope& progress) {
  struct stat from, to;
  if (lstat(source.c_str(), &from) != 0) {
    platform::SetLastFileError({platform::ErrorCodeFromErrno(errno), errno});
    return Fail(source);
  }
  const bool targetExists = lstat(target.c_str(), &to) == 0;
  if (targetExists && SameFile(from, to))
    return Step::Skipped;  // already there
  if (S_ISDIR(from.st_mode))
    return TransferFolder(source, target, move, progress);
  bool replace = false;
  if (targetExists) {
    if (S_ISDIR(to.st_mode)) {
      platform::SetLastFileError({platform::kErrorAccessDenied, EISDIR});
      return Fail(target);
    }
    if (const Step answer = AskReplace(target); answer != Step::Done)
      return answer;
    replace = true;
  }
  if (move) {
    if (platform::RenameFile(source, target, replace))
      return Step::Done;
    if (platform::LastFileError().code != platform::kErrorNotSameDevice)
      return Fail(source);
  }
  const Step copied = CopyFile(source, target, progress);
  if (copied != Step::Done || !move)
    return copied;
  return platform::DeleteFile(source) ? Step::Done : Fail(source);
}

FileOperations::Step FileOperations::TransferFolder(const std::string& source, const std::string& target, bool move,
                                                    ProgressScope& progress) {
  if (move && platform::RenameFile(source, target, false))
    return Step::Done;
  if (move && platform::LastFileError().code != platform::kErrorNotSameDevice &&
      platform::LastFileError().code != platform::kErrorAlreadyExists)
    return Fail(source);
  struct stat to;
  if (lstat(target.c_str(), &to) != 0) {
    if (mkdir(target.c_str(), 0777) != 0) {
      platform::SetLastFileError({platform::ErrorCodeFromErrno(errno), errno});
      return Fail(target);
    }
  } else if (!S_ISDIR(to.st_mode)) {
    platform::SetLastFileError({platform::kErrorAlreadyExists, EEXIST});
    return Fail(target);
  }
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(source, entries))
    return Fail(source);
  Step result = Step::Done;
  for (const platform::FolderEntry& entry : entries) {
    if (progress.IsCancelled())
      return Step::Cancelled;
    const Step step = TransferEntry(PathInFolder(source, entry.name), PathInFolder(target, entry.name), move, progress);
    if (step == Step::Cancelled)
      return step;
    if (step != Step::Done)
      result = step == Step::Failed ? Step::Failed : (result == Step::Failed ? result : step);
  }
  if (move && result == Step::Done && rmdir(source.c_str()) != 0) {
    platform::SetLastFileError({platform::ErrorCodeFromErrno(errno), errno});
    return Fail(source);
  }
  return result;
}

FileOperations::Step FileOperations::CopyFile(const std::string& source, const std::string& target,
                                              ProgressScope& progress) {
  struct stat info;
  if (lstat(source.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // A link is copied as a link, never followed.
    std::string link(platform::kMaxPath, '\0');
    const ssize_t length = readlink(source.c_str(), link.data(), link.size());
    if (length < 0 || symlink(link.substr(0, static_cast<size_t>(length)).c_str(), target.c_str()) != 0) {
      platform::SetLastFileError({platform::ErrorCodeFromErrno(errno), errno});
      return Fail(target);
    }
    return Step::Done;
  }
  const int fd = platform::OpenFile(source, platform::FileAccess::Read);
  if (fd < 0)
    return Fail(source);
  ProgressScope fileProgress(progress.Sink());
  fileProgress.SetText(LeafName(source).c_str());
  const int copied = CopyStreamToFile(fd, target, &fileProgress);
  platform::CloseFile(fd);
  if (copied)
    return Step::Done;
  if (fileProgress.IsCancelled())
    return Step::Cancelled;
  return Fail(target);
}

std::optional<std::string> FileOperations::DeleteRefusal(const std::string& path) const {
  if (!platform::FileExists(path) && !std::filesystem::is_symlink(path))
    return "Cannot find " + path + ".";
  if (IsFixed(path))
    return StaysText(path);
  return std::nullopt;
}

FileOperationResult FileOperations::Delete(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    if (const std::optional<std::string> refusal = DeleteRefusal(path))
      return Refuse(*refusal);
  ProgressScope progress(sink_);
  progress.SetRange(0, static_cast<int32_t>(paths.size()));
  bool failed = false;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (progress.IsCancelled())
      return Result::Cancelled;
    struct stat info;
    const bool isFolder = lstat(paths[i].c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (isFolder && !prompt_.Confirm("Move the folder " + paths[i] + " and everything in it to the trash?"))
      continue;
    failed |= DeleteOne(paths[i], isFolder) == Step::Failed;
    progress.SetPosition(static_cast<int32_t>(i + 1));
  }
  return failed ? Result::Failed : Result::Done;
}

FileOperations::Step FileOperations::DeleteOne(const std::string& path, bool isFolder) {
  std::string reason;
  switch (platform::MoveToTrash(path, &reason)) {
    case platform::TrashResult::Moved:
      return Step::Done;
    case platform::TrashResult::Failed:
      return Fail(path);
    case platform::TrashResult::NoTrash:
      break;
  }
  if (!prompt_.Confirm(path + " cannot be moved to the trash. Delete it for good?"))
    return Step::Skipped;
  std::error_code error;
  if (isFolder ? std::filesystem::remove_all(path, error) != static_cast<std::uintmax_t>(-1) && !error
               : platform::DeleteFile(path))
    return Step::Done;
  if (error)
    platform::SetLastFileError({platform::ErrorCodeFromErrno(error.value()), error.value()});
  return Fail(path);
}

FileOperationResult FileOperations::Rename(const std::string& path, const std::string& newName) {
  if (!platform::IsSafeLeafName(newName))
    return Refuse("\"" + newName + "\" cannot be a file name.");
  if (const std::optional<std::string> refusal = DeleteRefusal(path))
    return Refuse(*refusal);
  if (LeafName(path) == newName)
    return Result::Done;
  const std::string target = PathInFolder(platform::ParentFolder(path), newName);
  if (platform::RenameFile(path, target, false))
    return Result::Done;
  if (platform::LastFileError().code == platform::kErrorAlreadyExists)
    return Refuse("A file or folder named " + newName + " is there already.");
  Fail(path);
  return Result::Failed;
}

}  // namespace browser
