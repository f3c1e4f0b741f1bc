#pragma once
// The files a drag of camera pictures hands out: one path per picture in a
// folder made for the drag, named by the camera (cut to a plain file name),
// and written only when the drop asks for the data. Files are created new
// (never through a link, never over a file), so a hostile name or a planted
// link cannot lead a write outside the folder.

#include <functional>
#include <string>
#include <vector>

#include "browser/core/CameraDownload.h"

namespace browser {

class PictureCatalog;

inline constexpr unsigned kStringDownloadingImage = 631;

// The status of a picture whose file could not be written.
inline constexpr int32_t kDragWriteFailed = 11;
// The status of a drag the user cancelled.
inline constexpr int32_t kDragCancelled = 1;

// A folder of its own for one drag (or one open) inside the process's private temporary
// folder; empty when none could be made.
std::string MakeTransferFolder();

// Whether the path, as written, names a regular file (not a link) in a
// transfer folder of this process: a picture our camera drag wrote.
bool IsCameraDragFile(const std::string& path);

// One distinct path in `folder` per key, in order: the camera's name ("PIC0"
// + the picture's number + ".JPG" while the camera cannot report names),
// else an automatic name. A key whose name cannot be read gets an automatic
// name too, so paths and keys stay in step.
std::vector<std::string> PlanDragPaths(PictureCatalog& catalog, bool fileNamesFailed,
                                       const std::vector<ImageKey>& keys, const std::string& folder);

struct DragWriteHooks {
  ReadCameraPicture read;
  // The progress text shown before a picture is read.
  std::function<void(const std::string& text)> progressText = {};
  // Asked after each picture: true when the user cancelled.
  std::function<bool()> cancelled = {};
};

struct DragWriteResult {
  std::vector<std::string> written;  // the files made, in key order
  int32_t status = 0;                // the last picture's: 0, a camera status, kDragWriteFailed or kDragCancelled
};

// Downloads each key's picture into its planned path. With `targetFolder`
// (where the drop lands and automatic names are wanted) the progress shows
// the automatic name each picture will get there. A cancel ends the run
// after the picture it came during, which is left out.
DragWriteResult WriteDragPictures(PictureCatalog& catalog, const std::vector<ImageKey>& keys,
                                  const std::vector<std::string>& paths, const std::string& targetFolder,
                                  const DragWriteHooks& hooks);

}  // namespace browser
