#include "browser/DiskSlideshowCommand.h"

#include <string>
#include <vector>

#include "browser/ApplicationServices.h"
#include "browser/CorvaneDiskContactSheetDocument.h"
#include "browser/DiskSheetCommands.h"
#include "browser/SheetCommands.h"
#include "browser/SlideShowWindow.h"
#include "browser/core/DiskSlideshow.h"
#include "browser/core/SlideShow.h"
#include "browser/core/SortCatalogKeys.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "framework/settings/AppSettings.h"
#include "platform/Ticks.h"

namespace browser {

namespace {

// A folder tree is walked again for the enable rule at most this often.
constexpr int32_t kTreeProbeMilliseconds = 2000;

void AddSlides(SlideShow& show, const std::vector<ImageKey>& keys) {
  for (ImageKey key : keys)
    show.AddSlide(SDCS_ImageDocFile(key));  // a key without a file object is left out
}

// Every picture below the document's folder in the sheet's order; false
// when no catalog of the tree can be made.
bool AddFolderTree(SlideShow& show, CorvaneDiskContactSheetDocument& doc) {
  TextString location = doc.Location();
  TextString server = doc.ServerName();
  const CatalogHandle tree = SDCS_CreateSpecificCatalogOnLocation(&location, &server, 1);
  if (tree == kNoCatalog)
    return false;
  const int32_t count = SDCS_NumberOfImages(tree);
  const ImageKey* keys = SDCS_ImageKeys(tree);
  if (keys && count > 0) {
    std::vector<ImageKey> sorted(keys, keys + count);
    SortCatalogKeys(doc.SortKind(), doc.Pictures(), tree, keys, count, sorted.data());
    AddSlides(show, sorted);
  }
  SDCS_DoneWithCatalog(tree);
  return true;
}

}  // namespace

void PlayDiskSlideshow(CorvaneDiskContactSheetDocument& doc, const SlideShowRunner& run) {
  const AppSettings& settings = Services().Settings();
  SlideShow show;
  if (!PlaysFolderTree(settings.includeSubFolders != 0, doc.ShowsFileList(), doc.SelectedCount(),
                       doc.ImageCount()) ||
      !AddFolderTree(show, doc))
    AddSlides(show, SlideKeys(doc.SortedKeys(), doc.ImageCount(), doc.SelectedKeys()));
  const SlideshowOptions options = SlideshowOptionsOf(settings);
  show.SetOptions(options.looping, options.interval, options.transition);
  if (show.SlideCount() > 0)
    run(show);
}

bool DiskSlideshowEnabled(CorvaneDiskContactSheetDocument& doc) {
  if (doc.ImageCount() > 0)
    return doc.SortedKeys() != nullptr;
  if (!Services().Settings().includeSubFolders)
    return false;
  // The update rule runs often: a tree's answer is kept for a while.
  static struct {
    std::string folder;
    uint32_t probed = 0;
    bool holds = false;
  } last;
  const uint32_t now = platform::TickCount();
  if (last.folder != doc.Location().Text() || last.probed == 0 ||
      platform::TickDiff(now, last.probed) >= kTreeProbeMilliseconds) {
    last.folder = doc.Location().Text();
    last.holds = HoldsReadablePicture(last.folder);
    last.probed = now | 1;
  }
  return last.holds;
}

void RegisterDiskSlideshowCommand() {
  RegisterDiskSheetCommand(commands::kSlideshow,
                           {[](CorvaneDiskContactSheetDocument& doc) { PlayDiskSlideshow(doc, RunSlideShow); },
                            DiskSlideshowEnabled});
}

}  // namespace browser
