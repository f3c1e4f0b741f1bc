#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "FileOperationsTesting.h"
#include "browser/core/FileOperations.h"
#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/SafeReplace.h"

namespace {

using browser::FileOperationResult;

// Source files and the targets' old contents, by name relative to the drive.
const std::map<std::string, std::string> kSources = {
    {"src/a.jpg", std::string(40000, 'a')},
    {"src/album/c.jpg", std::string(20000, 'c')},
    {"src/album/inner/d.jpg", "d"},
};
const std::map<std::string, std::string> kOldTargets = {
    {"dst/a.jpg", "old a"},
    {"dst/album/c.jpg", "old c"},
};

struct Subject {
  const char* name;
  bool move;
  bool acrossFileSystems;
  bool namedTempFiles;
};

void Prepare(const TempFolder& drive, const Subject& subject) {
  std::filesystem::remove_all(drive / "src");
  std::filesystem::remove_all(drive / "dst");
  for (const auto& files : {kSources, kOldTargets})
    for (const auto& [name, content] : files) {
      std::filesystem::create_directories(std::filesystem::path(drive / name).parent_path());
      WriteWholeFile(drive / name, content);
    }
  if (subject.namedTempFiles)
    platform::InjectNoUnnamedFiles();
  if (subject.acrossFileSystems)
    platform::InjectRenameFailure(EXDEV);
}

bool RunOperation(const TempFolder& drive, const Subject& subject) {
  browser_test::ScriptedPrompt prompt;
  prompt.replaceAnswers = {browser::ReplaceAnswer::YesToAll};
  browser::FileOperations operations(prompt, browser_test::VolumeAt(drive));
  const std::vector<std::string> sources = {drive / "src/a.jpg", drive / "src/album"};
  return (subject.move ? operations.MoveInto(sources, drive / "dst") : operations.CopyInto(sources, drive / "dst")) ==
         FileOperationResult::Done;
}

// Every file is whole: a source is where it was or whole at its target, an
// old target is as it was or replaced by the whole source; only a killed
// save's temporary file may lie beside them.
void ExpectNothingTornOrLost(const TempFolder& drive, const Subject& subject) {
  for (const auto& [name, content] : kSources) {
    const std::string target = "dst" + name.substr(3);
    const bool atSource = platform::FileExists(drive / name);
    if (atSource) {
      EXPECT_EQ(ReadWholeFile(drive / name), content) << name;
    }
    const std::string there = ReadWholeFile(drive / target);
    const auto old = kOldTargets.find(target);
    if (platform::FileExists(drive / target)) {
      EXPECT_TRUE(there == content || (old != kOldTargets.end() && there == old->second))
          << target << " holds " << there.size() << " bytes";
    } else {
      EXPECT_TRUE(old == kOldTargets.end()) << "the old " << target << " is gone";
    }
    EXPECT_TRUE(atSource || there == content) << name << " is lost";
    if (!subject.move) {
      EXPECT_TRUE(atSource) << name;
    }
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.Path())) {
    if (!entry.is_regular_file())
      continue;
    const std::string name = entry.path().string().substr(drive.Path().size() + 1);
    const bool known = kSources.count(name) || kOldTargets.count(name) || kSources.count("src" + name.substr(3));
    const bool temp = entry.path().filename().string().rfind(platform::kSafeSavePrefix, 0) == 0;
    EXPECT_TRUE(known || temp) << "stray file " << name;
  }
}

// A killed save's named temporary file goes with the next save in its folder.
void ExpectTemporaryFilesSweptByTheNextSave(const TempFolder& drive) {
  for (const std::string folder : {"dst", "dst/album", "dst/album/inner"}) {
    if (!platform::FileExists(drive / folder))
      continue;
    ASSERT_EQ(platform::WriteFileAtomic(drive / (folder + "/next.jpg"), "n", 1), 0);
    for (const auto& entry : std::filesystem::directory_iterator(drive / folder))
      EXPECT_NE(entry.path().filename().string().rfind(platform::kSafeSavePrefix, 0), 0u) << entry.path();
  }
}

TEST(KilledFileOperation, LeavesTheSourceAndTheOldTargetWholeAndNoPartialFile) {
  const Subject subjects[] = {
      {"copy", false, false, false},
      {"copy with named temporary files", false, false, true},
      {"move across file systems", true, true, false},
      {"move across file systems with named temporary files", true, true, true},
      {"move on one file system", true, false, false},
  };
  for (const Subject& subject : subjects) {
    TempFolder drive;
    Prepare(drive, subject);
    platform::InjectKillAtStep(0);
    ASSERT_TRUE(RunOperation(drive, subject)) << subject.name;
    const uint64_t steps = platform::FileStepsTaken();
    platform::ClearInjectedFaults();
    ASSERT_GT(steps, 1u) << subject.name;
    for (uint64_t step = 1; step <= steps; ++step) {
      SCOPED_TRACE(std::string(subject.name) + ", killed at step " + std::to_string(step) + " of " +
                   std::to_string(steps));
      Prepare(drive, subject);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        platform::InjectKillAtStep(step);
        _exit(RunOperation(drive, subject) ? 0 : 1);
      }
      platform::ClearInjectedFaults();
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the operation ran to its end";
      ExpectNothingTornOrLost(drive, subject);
      ExpectTemporaryFilesSweptByTheNextSave(drive);
    }
  }
}

}  // namespace
