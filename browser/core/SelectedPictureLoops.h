#pragma once
// Opening and deleting a sheet's selected pictures one by one under a
// progress level on the current sink: its range counts the pictures, its
// text names the picture in hand, and the user's cancel ends the loop after
// that picture.

#include <functional>
#include <memory>
#include <vector>

#include "diskserver/framework/CatalogServerApi.h"

class SDXDocumentFile;

namespace browser {

class PictureCatalog;

// Takes a picture's copy of its file object and opens it.
using OpenPicture = std::function<void(ImageKey key, std::unique_ptr<SDXDocumentFile> copy)>;

// "Opening image %s" with each file's name; a picture without a file
// object, or whose copy cannot be made, is left out.
void OpenPictures(PictureCatalog& pictures, const std::vector<ImageKey>& keys, const OpenPicture& open);

// "Deleting %s" with each picture's name (no text when the catalog does not
// give it); answers the keys the catalog deleted. A picture that could not
// be deleted does not stop the others.
std::vector<ImageKey> DeletePictures(PictureCatalog& pictures, const std::vector<ImageKey>& keys);

}  // namespace browser
