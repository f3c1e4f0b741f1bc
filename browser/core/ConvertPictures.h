#pragma once
// Convert: a copy of each picture in another file format, written into a
// chosen folder under the picture's title with the format's extension and
// the picture's properties carried over.

#include <cstdint>
#include <string>
#include <vector>

#include "browser/core/FileExistsDecision.h"
#include "diskserver/framework/CatalogServerApi.h"
#include "fileformats/ImageError.h"

class SDXImageDocFile;

namespace browser {

class PictureCatalog;

inline constexpr unsigned kStringConvertSameFormat = 61495;
inline constexpr unsigned kStringCannotSave = 61482;
inline constexpr unsigned kStringConvertOwnSource = 61503;
inline constexpr unsigned kStringConvertTitle = 61470;
inline constexpr unsigned kStringSaveIn = 61469;

struct ConvertFormat {
  FileFormatId format;
  const char* extension;
};

// The formats offered, in the order of the file-type list; each row shows
// its format's description.
inline constexpr ConvertFormat kConvertFormats[] = {
    {kFileFormatJpeg, ".jpg"},     {kFileFormatTiff, ".tif"},      {kFileFormatBmp, ".bmp"},
    {kFileFormatExifJpeg, ".jpg"}, {kFileFormatExifTiff, ".tif"},
};

enum class ConvertOutcome {
  kWritten,
  kSkipped,    // refused overwrite, unreadable picture, failed write
  kCancelAll,  // the user cancelled the rest of the run
  kOwnSource,  // the target is the picture's own file
};

struct ConvertResult {
  ConvertOutcome outcome = ConvertOutcome::kSkipped;
  std::string target;   // the path written, or meant to be
  int32_t status = 0;   // the write's status when one was tried
};

// The path a converted picture takes: `folder` + the title of `source` +
// `extension`.
std::string ConvertedPath(const std::string& folder, const std::string& source, const char* extension);

// Converts one picture into `folder` through `target` (an object of the
// target format, reused over a run). An existing file is written over only
// when `decision` says so, never when it is the source itself; a new file
// never replaces one that appears meanwhile.
ConvertResult ConvertPicture(SDXImageDocFile& source, SDXImageDocFile& target, const std::string& folder,
                             const char* extension, FileExistsDecision& decision);

// The command over the catalog's pictures, in the given order, into the
// format of row `formatIndex`; messages for a picture already in that format,
// a target that is its source, and a file that cannot be written.
void ConvertPictures(PictureCatalog& catalog, const std::vector<ImageKey>& keys, const std::string& folder,
                     size_t formatIndex, FileExistsAsk ask);

}  // namespace browser
