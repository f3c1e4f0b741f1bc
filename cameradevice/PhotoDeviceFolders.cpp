// The walk over the camera's picture folders. The camera's answers decide the
// tree's shape, so the walk is bounded: a tree that loops or grows without end
// stops at the limits below with an error.

#include <cstring>

#include "cameradevice/PhotoDevice.h"
#include "camlink/Snaplink32.h"

namespace {

constexpr char kRoot[] = "\\";
constexpr char kSeparator = '\\';
constexpr int kMaxDepth = 8;
constexpr int kMaxPathLength = 255;
constexpr int kMaxFolders = 1024;
constexpr int kMaxUnnamedFolders = 8;  // a camera that names none of them is not asked for ever

bool IsRoot(const TextString& path) { return path.IsEmpty() || std::strcmp(path.Text(), kRoot) == 0; }

TextString ChildPath(const TextString& parent, const char* name) {
  if (IsRoot(parent))
    return TextString(name);
  TextString child(parent);
  child += TextString(kRoot);
  child += TextString(name);
  return child;
}

int Depth(const TextString& path) {
  if (IsRoot(path))
    return 0;
  int depth = 1;
  for (const char* c = path.Text(); *c; ++c)
    depth += *c == kSeparator;
  return depth;
}

}  // namespace

// Folders asked for so far in one walk, whether their names read or not.
struct PhotoDevice::Walk {
  int folders = 0;
  int unnamed = 0;

  // True while another folder may be asked for; counts it.
  bool Ask() { return ++folders <= kMaxFolders; }
  // True while another folder without a readable name may be passed over; counts it.
  bool PassUnnamed() { return ++unnamed <= kMaxUnnamedFolders; }
  // True when `child` may be entered.
  static bool MayEnter(const TextString& child) {
    return Depth(child) <= kMaxDepth && child.Length() <= kMaxPathLength;
  }
};

int32_t PhotoDevice::SelectFolderHeld(const TextString& path) {
  int32_t status = Cam_set_folder_name(kRoot);
  if (IsRoot(path))
    return status;
  const char* rest = path.Text();
  while (*rest != '\0' && status == kPhotoOk) {
    const char* end = std::strchr(rest, kSeparator);
    const size_t length = end ? static_cast<size_t>(end - rest) : std::strlen(rest);
    if (length > 0) {
      char component[kTextSize] = {};
      if (length >= sizeof component)
        return kCamBadArgument;
      std::memcpy(component, rest, length);
      status = Cam_set_folder_name(component);
    }
    rest += end ? length + 1 : length;
  }
  return status;
}

int32_t PhotoDevice::SetFolderPath(const TextString& path) {
  return Drive(true, [&] { return SelectFolderHeld(path); });
}

int32_t PhotoDevice::CountFolderHeld(const TextString& path, Walk& walk, int32_t* count) {
  *count = 0;
  const int folders = SelectFolderHeld(path) == kPhotoOk ? Cam_get_folder_number() : 0;
  if (folders < 1) {
    int32_t status = QueryPictureCountHeld(count);
    CheckResult(status);
    return status;
  }
  for (int i = 1; i <= folders; ++i) {
    if (!walk.Ask())
      return kCamUnexpectedReply;
    SelectFolderHeld(path);
    char name[kTextSize] = {};
    if (Cam_get_folder_name(name, i) != kPhotoOk)
      return kPhotoNotSupported;
    const TextString child = ChildPath(path, name);
    if (!Walk::MayEnter(child))
      return kCamUnexpectedReply;
    int32_t inside = 0;
    const int32_t status = CountFolderHeld(child, walk, &inside);
    if (status != kPhotoOk)
      return status;
    *count += inside;
  }
  return kPhotoOk;
}

int32_t PhotoDevice::CountFolderPictures(const TextString& path, int32_t* count) {
  *count = 0;
  if (!HasFolders())
    return kPhotoNotSupported;
  return Drive(true, [&] {
    Walk walk;
    return CountFolderHeld(path, walk, count);
  });
}

int32_t PhotoDevice::CountAllPictures(int32_t* count) {
  *count = 0;
  if (HasFolders())
    return CountFolderPictures(TextString(kRoot), count);
  return QueryPictureCount(count);
}

int32_t PhotoDevice::ListFoldersHeld(const TextString& parent, Walk& walk, std::vector<TextString>& list) {
  SelectFolderHeld(parent);
  const int folders = Cam_get_folder_number();
  for (int i = 1; i <= folders; ++i) {
    if (!walk.Ask())
      return kCamUnexpectedReply;
    SelectFolderHeld(parent);
    char name[kTextSize] = {};
    if (Cam_get_folder_name(name, i) != kPhotoOk) {
      if (!walk.PassUnnamed())
        return kCamUnexpectedReply;
      continue;  // a folder without a readable name is left out
    }
    const TextString child = ChildPath(parent, name);
    if (!Walk::MayEnter(child))
      return kCamUnexpectedReply;
    list.push_back(child);
    if (const int32_t status = ListFoldersHeld(child, walk, list))
      return status;
  }
  return kPhotoOk;
}

int32_t PhotoDevice::ListFolders(std::vector<TextString>& list) {
  return Drive(true, [&] {
    Walk walk;
    return ListFoldersHeld(list.empty() ? TextString(kRoot) : list.back(), walk, list);
  });
}
