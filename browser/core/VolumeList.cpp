#include "browser/core/VolumeList.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace browser {
namespace {

bool OneOf(std::string_view value, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), value) != set.end();
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// True when `path` is `folder` or lies below it.
bool IsInside(std::string_view path, std::string_view folder) {
  if (folder == "/")
    return StartsWith(path, "/");
  return StartsWith(path, folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// The kernel writes blanks, tabs, line breaks and backslashes in mount
// points as "\ooo".
std::string Unescape(std::string_view field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

bool IsSystemMount(const Volume& volume) {
  if (OneOf(volume.fileSystem, {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                "pstore", "efivarfs", "bpf", "debugfs", "tracefs", "mqueue", "hugetlbfs",
                                "configfs", "fusectl", "autofs", "binfmt_misc", "rpc_pipefs", "nsfs",
                                "selinuxfs", "squashfs"}))
    return true;
  for (const char* folder : {"/proc", "/sys", "/dev"})
    if (IsInside(volume.mountPoint, folder))
      return true;
  return IsInside(volume.mountPoint, "/run") && !IsInside(volume.mountPoint, "/run/media");
}

// The block device's "removable" flag; a partition takes its disk's.
bool IsRemovableDevice(const std::string& source, const std::string& sysRoot) {
  if (!StartsWith(source, "/dev/") || source.find('/', 5) != std::string::npos)
    return false;
  const std::string device = sysRoot + "/class/block/" + source.substr(5);
  for (const std::string& flag : {device + "/removable", device + "/../removable"}) {
    std::ifstream file(flag);
    int removable = 0;
    if (file >> removable)
      return removable == 1;
  }
  return false;
}

VolumeKind KindOf(const Volume& volume, const std::string& sysRoot) {
  const std::string& type = volume.fileSystem;
  if (OneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "glusterfs", "9p",
                   "davfs", "fuse.sshfs", "fuse.rclone"}) ||
      StartsWith(volume.source, "//"))
    return VolumeKind::Network;
  if (OneOf(type, {"iso9660", "udf"}) || StartsWith(volume.source, "/dev/sr"))
    return VolumeKind::CdRom;
  if (OneOf(type, {"tmpfs", "ramfs"}))
    return VolumeKind::Ram;
  if (IsInside(volume.mountPoint, "/media") || IsInside(volume.mountPoint, "/run/media") ||
      IsRemovableDevice(volume.source, sysRoot))
    return VolumeKind::Removable;
  return VolumeKind::Fixed;
}

// One mountinfo line: "id parent major:minor root mountpoint options
// [optional fields] - type source superoptions". False for a line that is not such.
bool ParseLine(const std::string& line, Volume& volume) {
  std::istringstream fields(line);
  std::string skip, mountPoint, word;
  if (!(fields >> skip >> skip >> skip >> skip >> mountPoint >> skip))
    return false;
  while (fields >> word && word != "-") {
  }
  if (word != "-" || !(fields >> volume.fileSystem >> volume.source))
    return false;
  volume.mountPoint = Unescape(mountPoint);
  volume.source = Unescape(volume.source);
  return StartsWith(volume.mountPoint, "/");
}

}  // namespace

VolumeList VolumeList::Current() {
  const char* standIn = std::getenv(kMountInfoVariable);
  std::ifstream file(standIn && *standIn ? standIn : "/proc/self/mountinfo");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return FromMountInfo(text);
}

VolumeList VolumeList::FromMountInfo(std::string_view text, const std::string& sysRoot) {
  VolumeList list;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    Volume volume;
    if (!ParseLine(line, volume) || IsSystemMount(volume))
      continue;
    volume.kind = KindOf(volume, sysRoot);
    std::erase_if(list.volumes_, [&](const Volume& v) { return v.mountPoint == volume.mountPoint; });
    list.volumes_.push_back(std::move(volume));
  }
  return list;
}

const Volume* VolumeList::VolumeOf(const std::string& path) const {
  const Volume* found = nullptr;
  for (const Volume& volume : volumes_)
    if (IsInside(path, volume.mountPoint) && (!found || volume.mountPoint.size() > found->mountPoint.size()))
      found = &volume;
  return found;
}

bool VolumeList::IsVolumeRoot(const std::string& path) const {
  std::string_view folder = path;
  while (folder.size() > 1 && folder.back() == '/')
    folder.remove_suffix(1);
  const Volume* volume = VolumeOf(path);
  return volume && volume->mountPoint == folder;
}

bool VolumeList::HoldsVolume(const std::string& path) const {
  std::string_view folder = path;
  while (folder.size() > 1 && folder.back() == '/')
    folder.remove_suffix(1);
  return std::any_of(volumes_.begin(), volumes_.end(), [&](const Volume& volume) {
    return volume.mountPoint != folder && IsInside(volume.mountPoint, folder);
  });
}

bool VolumeList::IsReady(const std::string& path) const {
  struct stat info;
  return VolumeOf(path) && stat(path.c_str(), &info) == 0;
}

bool SameDrive(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

}  // namespace browser
