#pragma once
// The disk sheet's commands that rewrite picture files: turn the selected
// pictures (over their files, or into new files when the user asks for new
// names) and resize them through the editor's resize command and its dialog.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/core/PictureRewrite.h"
#include "diskserver/framework/CatalogServerApi.h"

namespace browser {

class PictureCatalog;

inline constexpr unsigned kStringRenameRotated = 61450;
inline constexpr unsigned kStringRotating = 34025;

// The path a turned picture is saved under, asked of the user for the
// picture at `path`; none when cancelled.
using NewNameAsk = std::function<std::optional<std::string>(const std::string& path)>;

// Asks whether the turned pictures get new names, then turns each picture in
// order with progress; a cancel stops after the current one. Pictures
// written over their files are told to the catalog. The number written.
int RotatePictures(PictureCatalog& catalog, const std::vector<ImageKey>& keys, PictureTurn turn,
                   const NewNameAsk& askNewName);

// Resizes each picture through the resize command's dialog and writes it
// over its file; Cancel skips a picture. The number of writes tried.
int ResizePictures(PictureCatalog& catalog, const std::vector<ImageKey>& keys);

}  // namespace browser
