#pragma once
// The values the picture properties dialog shows for a picture of a
// catalog, and what its closing writes back: a changed comment into a disk
// file, the protection of a camera picture.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"

class PictureProperties;
class SDXImageDocFile;

namespace browser {

class PictureCatalog;

// What an empty value shows.
inline constexpr unsigned kStringNotAvailable = 8010;

// The comment is edited and kept up to this many characters.
inline constexpr size_t kMaxCommentChars = 117;

// What the dialog shows beside the values.
struct PropertiesShown {
  bool commentReadOnly = true;
  bool showProtect = false;  // a camera picture
};

// Fills `values` from the catalog for the key: every value whose query
// succeeds. `diskFile` chooses between a disk file (its folder shown, the
// comment editable where the file holds a comment field) and a camera
// picture (the Protect box, the comment read-only).
PropertiesShown FillCatalogPictureProperties(PictureCatalog& catalog, ImageKey key, bool diskFile,
                                             PictureProperties& values);

// Whether the file holds a comment that can be rewritten where it stands:
// not a BMP, TIFF or PICT file, and a user comment with a recorded place
// and length.
bool IsCommentEditable(SDXImageDocFile& file);

// The comment cut to `limit` characters (whole UTF-8 characters); the
// edited comment to kMaxCommentChars.
std::string CutComment(const std::string& text, size_t limit = kMaxCommentChars);

// Whether the edited comment differs from the old one, case ignored.
bool IsCommentChanged(const std::string& old, const std::string& edited);

// The mode line of the dialog: the icons in their order (quality, flash,
// macro, then the series mark) and the series number, -1 for none.
struct ModeLine {
  std::vector<int32_t> icons;
  int32_t number = -1;
};
inline constexpr int32_t kIconPanoramaUp = 884, kIconPanoramaDown = 883, kIconPanoramaLeft = 881,
                         kIconPanoramaRight = 882, kIconSequence = 885, kIconFlash = 886, kIconMacro = 887,
                         kIconStandardQuality = 888, kIconHighQuality = 889, kIconFineQuality = 890,
                         kIconProtected = 891;
ModeLine PictureModeLine(const PictureProperties& values);

// Writes the comment into the key's disk file within the old comment's
// place; false when that could not be done.
bool WriteCatalogComment(PictureCatalog& catalog, ImageKey key, const std::string& comment);

}  // namespace browser
