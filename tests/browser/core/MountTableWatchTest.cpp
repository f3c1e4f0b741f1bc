#include "browser/core/MountTableWatch.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "browser/core/VolumeList.h"
#include "platform/PlatformTesting.h"

namespace {

using browser::MountTableWatch;
using browser::VolumeList;

TEST(MountTableWatch, AStandInListIsComparedAtEachLook) {
  TempFolder folder;
  WriteWholeFile(folder / "mountinfo", "36 25 8:1 / / rw - ext4 /dev/sda1 rw\n");
  const ScopedEnv standIn(VolumeList::kMountInfoVariable, folder / "mountinfo");
  MountTableWatch watch;
  EXPECT_FALSE(watch.Changed());
  WriteWholeFile(folder / "mountinfo", "36 25 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                       "40 36 8:17 / /media/card rw - vfat /dev/sdb1 rw\n");
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed()) << "one change is told once";
}

TEST(MountTableWatch, TheSystemsTableIsQuietWhileNothingIsMounted) {
  const ScopedEnv none(VolumeList::kMountInfoVariable, std::nullopt);
  MountTableWatch watch;
  EXPECT_FALSE(watch.Changed());
  EXPECT_FALSE(watch.Changed());
}

// A mount in a mount namespace of the child's own: the watch opened before
// it tells of it once. Needs the right to make a namespace (root in CI).
TEST(MountTableWatch, TheSystemsTableToldOfAMountOnce) {
  const ScopedEnv none(VolumeList::kMountInfoVariable, std::nullopt);
  TempFolder folder;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    char result = 'S';  // skipped: no namespace of our own
    if (unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
      MountTableWatch watch;
      const bool quiet = !watch.Changed();
      if (mount("card", folder.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
        result = 'S';
      } else {
        const bool told = watch.Changed();
        const bool once = !watch.Changed();
        result = quiet && told && once ? 'Y' : 'N';
      }
    }
    (void)!write(pipeEnds[1], &result, 1);
    _exit(0);
  }
  close(pipeEnds[1]);
  char result = 0;
  ASSERT_EQ(read(pipeEnds[0], &result, 1), 1);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (result == 'S')
    GTEST_SKIP() << "no mount namespace of our own here";
  EXPECT_EQ(result, 'Y');
}

}  // namespace
