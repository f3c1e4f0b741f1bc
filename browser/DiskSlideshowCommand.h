#pragma once
// The disk sheet's Slideshow command: the sheet's pictures, or every
// picture below its folder, full screen with the settings' options.

#include <functional>

#include "imagecore/image/ImageTypes.h"

class CorvaneDiskContactSheetDocument;

namespace browser {

class SlideShow;

using SlideShowRunner = std::function<ImageStatus(SlideShow&)>;

// Fills a show from the document and hands it to the runner. The pictures
// below the folder come from a catalog of their own, released before the
// show runs (the slides hold copies of their file objects), so the sheet
// keeps its catalog and selection.
void PlayDiskSlideshow(CorvaneDiskContactSheetDocument& doc, const SlideShowRunner& run);

// Enabled while the sheet's pictures can be had; for a sheet without
// pictures, when subfolders are included and a picture lies below its folder.
bool DiskSlideshowEnabled(CorvaneDiskContactSheetDocument& doc);

// The command on the disk sheet, running the full-screen show.
void RegisterDiskSlideshowCommand();

}  // namespace browser
