#include "browser/core/DiskSlideshow.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "browser/core/FolderTreeWalk.h"
#include "browser/core/SDXTransition.h"
#include "fileformats/FileFormatRegistry.h"
#include "fileformats/SDXDocumentFile.h"
#include "framework/settings/AppSettings.h"
#include "imagecore/base/DiskFile.h"

namespace browser {

namespace {

// The transitions of the settings' choices, in their order.
constexpr int32_t kTransitionChoices[] = {
    kTransitionWipeUp,           kTransitionWipeDown,       kTransitionWipeLeft,   kTransitionWipeRight,
    kTransitionBlindsHorizontal, kTransitionBlindsVertical, kTransitionDissolve16, kTransitionRandom,
};

}  // namespace

SlideshowOptions SlideshowOptionsOf(const AppSettings& settings) {
  SlideshowOptions options;
  options.looping = settings.slideShowLooping != 0;
  options.interval =
      settings.slideShowAdvance != 0 ? 0 : static_cast<int16_t>(std::min<uint32_t>(settings.slideInterval, INT16_MAX));
  options.transition = settings.slideTransition < std::size(kTransitionChoices)
                           ? kTransitionChoices[settings.slideTransition]
                           : kTransitionWipeDown;
  return options;
}

bool PlaysFolderTree(bool includeSubfolders, bool showsFileList, int32_t selected, int32_t count) {
  return includeSubfolders && !showsFileList && (selected == 0 || selected == count);
}

std::vector<ImageKey> SlideKeys(const ImageKey* sortedKeys, int32_t count, const std::vector<ImageKey>& selected) {
  const std::unordered_set<ImageKey> chosen(selected.begin(), selected.end());
  std::vector<ImageKey> keys;
  for (int32_t i = 0; sortedKeys && i < count; ++i) {
    if (chosen.empty() || chosen.count(sortedKeys[i]))
      keys.push_back(sortedKeys[i]);
  }
  return keys;
}

bool HoldsReadablePicture(const std::string& folder) {
  return !VisitFilesBelow(folder, [](const std::string& path) {
    const DiskFile stream{PathName(path.c_str())};
    std::unique_ptr<SDXDocumentFile> file(CreateImageDocFileForFile(stream, kFileFormatMaskImages, true, true));
    return file == nullptr;
  });
}

}  // namespace browser
