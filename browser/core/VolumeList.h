#pragma once
// The volumes that stand for drives: the mount points of the system's mount
// table with their kind. A folder is ready when the mount that holds it is in
// the list and the folder itself can be stat'ed; two paths are on the same
// drive when they share a device number.

#include <string>
#include <string_view>
#include <vector>

namespace browser {

enum class VolumeKind { Fixed, Removable, CdRom, Network, Ram };

struct Volume {
  std::string mountPoint;
  std::string fileSystem;
  std::string source;  // the device, share or "none"
  VolumeKind kind = VolumeKind::Fixed;
};

class VolumeList {
 public:
  // Names a file read in place of /proc/self/mountinfo (tests give their own
  // mount list through it).
  static constexpr char kMountInfoVariable[] = "SNAPDECK_MOUNTINFO";

  VolumeList() = default;

  // The system's volumes, from the file the variable names or else from
  // /proc/self/mountinfo; empty when it cannot be read.
  static VolumeList Current();

  // The volumes of a mountinfo text. The kernel's own mounts (/proc, /sys,
  // /dev, /run but for /run/media, and pseudo file systems) are left out; a
  // mount point mounted over keeps only its last mount. `sysRoot` is where
  // the block devices' "removable" flags are read.
  static VolumeList FromMountInfo(std::string_view text, const std::string& sysRoot = "/sys");

  const std::vector<Volume>& Volumes() const { return volumes_; }

  // The volume whose mount point holds the absolute `path` (the deepest
  // one), or null.
  const Volume* VolumeOf(const std::string& path) const;

  // True when `path` is a volume's mount point.
  bool IsVolumeRoot(const std::string& path) const;

  // True when another volume is mounted somewhere below the folder `path`.
  bool HoldsVolume(const std::string& path) const;

  // True when the volume holding `path` is listed and `path` can be stat'ed.
  bool IsReady(const std::string& path) const;

 private:
  std::vector<Volume> volumes_;
};

// True when both paths exist and lie on one file system (the same st_dev).
bool SameDrive(const std::string& a, const std::string& b);

}  // namespace browser
