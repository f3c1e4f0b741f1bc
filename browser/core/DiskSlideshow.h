#pragma once
// What the disk sheet's Slideshow command plays and how: the options from
// the settings, the pictures of the sheet or of its folder's whole tree,
// and whether a tree without pictures in its own folder has any to play.

#include <cstdint>
#include <string>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"

class AppSettings;

namespace browser {

struct SlideshowOptions {
  bool looping = false;
  int16_t interval = 0;  // seconds; 0 advances only on the user's move
  int32_t transition = 0;
};

// "SlideShow Looping", "Slide Interval" (0 with "SlideShow Advance") and the
// transition "Slide Transition" chooses.
SlideshowOptions SlideshowOptionsOf(const AppSettings& settings);

// Whether the show plays every picture below the sheet's folder (from a
// catalog of its own): with subfolders included, a folder rather than a list
// of found files, and none or all of the sheet's pictures selected.
bool PlaysFolderTree(bool includeSubfolders, bool showsFileList, int32_t selected, int32_t count);

// The sheet's keys in display order, all of them or only the selected ones.
std::vector<ImageKey> SlideKeys(const ImageKey* sortedKeys, int32_t count, const std::vector<ImageKey>& selected);

// Whether some file below the folder is a picture a format reads; the walk
// stops at the first.
bool HoldsReadablePicture(const std::string& folder);

}  // namespace browser
