#include "platform/FaultInjection.h"
#include "platform/FileError.h"
#include "platform/Trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformTesting.h"
#include "TempFolder.h"

namespace {

using platform::TrashResult;

const char* Name(TrashResult result) {
  switch (result) {
    case TrashResult::Moved: return "Moved";
    case TrashResult::NoTrash: return "NoTrash";
    case TrashResult::Failed: return "Failed";
  }
  return "?";
}

enum class Gio { Present, Missing };

// GLib reads HOME and XDG_DATA_HOME once per process, so each run of the
// trash takes a child of its own with both inside `dir`. The answer, and
// the message in `message` when given.
std::string TrashInChild(const TempFolder& dir, const std::string& path, Gio gio = Gio::Present,
                         std::string* message = nullptr) {
  ChildProcess child([&](ChildProcess& parent) {
    if (gio == Gio::Missing)
      platform::InjectNoGio();
    const ScopedEnv home("HOME", dir / "home");
    const ScopedEnv data("XDG_DATA_HOME", dir / "data");
    std::string message;
    const TrashResult result = platform::MoveToTrash(path, &message);
    std::string answer = Name(result);
    if (result == TrashResult::Failed)
      answer += " " + std::to_string(platform::LastFileError().code);
    parent.Send(answer);
    parent.Send(message);
    return 0;
  });
  const std::string answer = child.Receive();
  const std::string text = child.Receive();
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(answer == "Moved", text.empty()) << answer << ": " << text;
  if (message)
    *message = text;
  return answer;
}

TEST(MoveToTrash, PutsFilesAndFoldersInTheUsersTrash) {
  TempFolder dir;
  ASSERT_EQ(mkdir((dir / "home").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir / "pictures").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((dir / "pictures/album").c_str(), 0700), 0);
  WriteWholeFile(dir / "pictures/a.jpg", "picture");
  WriteWholeFile(dir / "pictures/locked.jpg", "locked");
  ASSERT_EQ(chmod((dir / "pictures/locked.jpg").c_str(), 0444), 0);
  WriteWholeFile(dir / "pictures/album/b.jpg", "b");

  struct Case { const char* name; const char* answer; };
  const Case cases[] = {
      {"a.jpg", "Moved"},
      {"locked.jpg", "Moved"},  // asking about read-only files is the caller's part
      {"album", "Moved"},
      {"missing.jpg", "Failed 2"},
  };
  for (const Case& c : cases) {
    const std::string path = dir / "pictures/" + c.name;
    EXPECT_EQ(TrashInChild(dir, path), c.answer) << c.name;
    EXPECT_NE(access(path.c_str(), F_OK), 0) << c.name << " is still in place";
  }
  EXPECT_EQ(ReadWholeFile(dir / "data/Trash/files/a.jpg"), "picture");
  EXPECT_EQ(ReadWholeFile(dir / "data/Trash/files/locked.jpg"), "locked");
  EXPECT_EQ(ReadWholeFile(dir / "data/Trash/files/album/b.jpg"), "b");
  const std::string info = ReadWholeFile(dir / "data/Trash/info/a.jpg.trashinfo");
  EXPECT_NE(info.find("Path=" + dir / "pictures/a.jpg"), std::string::npos) << info;
}

TEST(MoveToTrash, SaysWhenTheFileSystemKeepsNoTrash) {
  // /dev/shm is a system mount apart from the home folder: GIO keeps no trash there.
  struct stat shm, tmp;
  TempFolder dir;
  if (stat("/dev/shm", &shm) != 0 || stat(dir.Path().c_str(), &tmp) != 0 ||
      shm.st_dev == tmp.st_dev || access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no writable /dev/shm apart from the temporary folder";
  ASSERT_EQ(mkdir((dir / "home").c_str(), 0700), 0);
  const std::string path = "/dev/shm/snapdeck-trash-test-" + std::to_string(getpid());
  WriteWholeFile(path, "stays");
  EXPECT_EQ(TrashInChild(dir, path), "NoTrash");
  EXPECT_EQ(ReadWholeFile(path), "stays");
  unlink(path.c_str());
}

// Without GIO there is no trash: the caller asks before deleting for good.
TEST(MoveToTrash, WithoutGioSaysThereIsNoTrash) {
  TempFolder dir;
  ASSERT_EQ(mkdir((dir / "home").c_str(), 0700), 0);
  WriteWholeFile(dir / "a.jpg", "stays");
  std::string message;
  EXPECT_EQ(TrashInChild(dir, dir / "a.jpg", Gio::Missing, &message), "NoTrash");
  EXPECT_NE(message.find("GIO cannot be loaded"), std::string::npos) << message;
  EXPECT_EQ(ReadWholeFile(dir / "a.jpg"), "stays");
}

}  // namespace
