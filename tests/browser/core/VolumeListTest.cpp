#include "browser/core/VolumeList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempFolder.h"
#include "platform/PlatformTesting.h"

namespace {

using browser::SameDrive;
using browser::VolumeKind;
using browser::VolumeList;

std::string Line(const std::string& mountPoint, const std::string& type, const std::string& source) {
  return "36 25 8:1 / " + mountPoint + " rw,relatime shared:1 master:2 - " + type + " " + source + " rw\n";
}

// A sysfs tree as the kernel lays it out: a disk with its partition, the
// class links pointing into it.
void MakeBlockDevice(const TempFolder& sys, const std::string& disk, bool removable) {
  std::filesystem::create_directories(sys / ("block/" + disk + "/" + disk + "1"));
  std::filesystem::create_directories(sys / "class/block");
  WriteWholeFile(sys / ("block/" + disk + "/removable"), removable ? "1\n" : "0\n");
  symlink(("../../block/" + disk).c_str(), (sys / ("class/block/" + disk)).c_str());
  symlink(("../../block/" + disk + "/" + disk + "1").c_str(), (sys / ("class/block/" + disk + "1")).c_str());
}

TEST(VolumeList, ListsTheDrivesOfTheMountTableWithTheirKinds) {
  TempFolder sys;
  MakeBlockDevice(sys, "sda", false);
  MakeBlockDevice(sys, "sdb", true);
  const std::string table =
      Line("/", "ext4", "/dev/sda1") + Line("/proc", "proc", "proc") + Line("/sys", "sysfs", "sysfs") +
      Line("/dev/shm", "tmpfs", "tmpfs") + Line("/run/user/1000", "tmpfs", "tmpfs") +
      Line("/sys/fs/cgroup", "cgroup2", "cgroup2") + Line("/snap/core/1", "squashfs", "/dev/loop0") +
      Line("/tmp", "tmpfs", "tmpfs") + Line("/mnt/stick", "vfat", "/dev/sdb1") + Line("/mnt/disk", "vfat", "/dev/sdb") +
      Line("/run/media/ann/CAMERA", "exfat", "/dev/mmcblk0p1") + Line("/media/cdrom", "iso9660", "/dev/sr0") +
      Line("/mnt/dvd", "udf", "/dev/sr1") + Line("/net/photos", "nfs4", "server:/photos") +
      Line("/mnt/share", "cifs", "//server/share") + Line("/mnt/my\\040pictures", "ext4", "/dev/sda2") +
      "garbage line\n" + "1 2 3 4 /mnt/unfinished rw -\n";
  const VolumeList list = VolumeList::FromMountInfo(table, sys.Path());
  struct Expected { std::string mountPoint; VolumeKind kind; };
  const std::vector<Expected> expected = {
      {"/", VolumeKind::Fixed},           {"/tmp", VolumeKind::Ram},
      {"/mnt/stick", VolumeKind::Removable}, {"/mnt/disk", VolumeKind::Removable},
      {"/run/media/ann/CAMERA", VolumeKind::Removable}, {"/media/cdrom", VolumeKind::CdRom},
      {"/mnt/dvd", VolumeKind::CdRom},    {"/net/photos", VolumeKind::Network},
      {"/mnt/share", VolumeKind::Network}, {"/mnt/my pictures", VolumeKind::Fixed},
  };
  ASSERT_EQ(list.Volumes().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(list.Volumes()[i].mountPoint, expected[i].mountPoint);
    EXPECT_EQ(list.Volumes()[i].kind, expected[i].kind) << expected[i].mountPoint;
  }
  EXPECT_EQ(list.Volumes()[0].source, "/dev/sda1");
  EXPECT_EQ(list.Volumes()[0].fileSystem, "ext4");
}

TEST(VolumeList, AMountOverAnotherHidesIt) {
  const VolumeList list = VolumeList::FromMountInfo(Line("/mnt/a", "ext4", "/dev/sdc1") + Line("/mnt/a", "nfs", "h:/x"));
  ASSERT_EQ(list.Volumes().size(), 1u);
  EXPECT_EQ(list.Volumes()[0].kind, VolumeKind::Network);
}

TEST(VolumeList, APathBelongsToTheDeepestMountHoldingIt) {
  const VolumeList list = VolumeList::FromMountInfo(Line("/", "ext4", "/dev/sda1") + Line("/mnt/a", "ext4", "/dev/sda2") +
                                                    Line("/mnt/a/b", "ext4", "/dev/sda3"));
  struct Case { std::string path; std::string volume; bool root; };
  const Case cases[] = {
      {"/", "/", true},           {"/mnt", "/", false},          {"/mnt/a", "/mnt/a", true},
      {"/mnt/a/", "/mnt/a", true}, {"/mnt/ab", "/", false},       {"/mnt/a/b/c", "/mnt/a/b", false},
      {"/mnt/a/bc", "/mnt/a", false},
  };
  for (const Case& c : cases) {
    ASSERT_NE(list.VolumeOf(c.path), nullptr) << c.path;
    EXPECT_EQ(list.VolumeOf(c.path)->mountPoint, c.volume) << c.path;
    EXPECT_EQ(list.IsVolumeRoot(c.path), c.root) << c.path;
  }
  EXPECT_EQ(VolumeList::FromMountInfo(Line("/mnt/a", "ext4", "/dev/sda2")).VolumeOf("/home"), nullptr);
  struct Holds { std::string path; bool holds; };
  const Holds holds[] = {{"/mnt", true},      {"/mnt/a", true},     {"/mnt/a/", true},
                         {"/mnt/a/b", false}, {"/mnt/ab", false},   {"/home", false}};
  for (const Holds& h : holds)
    EXPECT_EQ(list.HoldsVolume(h.path), h.holds) << h.path;
}

TEST(VolumeList, AFolderIsReadyWhenItsMountIsListedAndItCanBeStated) {
  TempFolder mounted, other;
  ASSERT_EQ(mkdir((mounted / "sub").c_str(), 0700), 0);
  const VolumeList list = VolumeList::FromMountInfo(Line(mounted.Path(), "ext4", "/dev/sdz1"));
  EXPECT_TRUE(list.IsReady(mounted.Path()));
  EXPECT_TRUE(list.IsReady(mounted / "sub"));
  EXPECT_FALSE(list.IsReady(mounted / "gone")) << "stat fails";
  EXPECT_FALSE(list.IsReady(other.Path())) << "no mount holds it";
}

TEST(VolumeList, TestsGiveTheirOwnMountListThroughTheVariable) {
  TempFolder folder;
  WriteWholeFile(folder / "mountinfo", Line(folder.Path(), "vfat", "/dev/sdq1"));
  {
    const ScopedEnv standIn(VolumeList::kMountInfoVariable, folder / "mountinfo");
    const VolumeList list = VolumeList::Current();
    ASSERT_EQ(list.Volumes().size(), 1u);
    EXPECT_EQ(list.Volumes()[0].mountPoint, folder.Path());
  }
  const ScopedEnv none(VolumeList::kMountInfoVariable, std::nullopt);
  EXPECT_TRUE(VolumeList::Current().IsVolumeRoot("/")) << "the system's own table lists the root";
}

TEST(SameDrive, ComparesTheDeviceNumbers) {
  TempFolder folder;
  WriteWholeFile(folder / "a", "a");
  ASSERT_EQ(mkdir((folder / "b").c_str(), 0700), 0);
  EXPECT_TRUE(SameDrive(folder / "a", folder / "b"));
  EXPECT_FALSE(SameDrive(folder / "a", "/proc/self")) << "proc is a file system of its own";
  EXPECT_FALSE(SameDrive(folder / "a", folder / "missing"));
}

}  // namespace
