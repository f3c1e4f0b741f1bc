#pragma once
// Rewriting picture files on disk without opening them in a window: turned
// by a quarter or a half turn, or resized. Each reads the whole picture
// through the file's image-file object and writes it back through a copy of
// that object, over the file with a safe replace or as a new file.

#include <cstdint>
#include <memory>
#include <string>

class Image;
class ProgressSink;
class SDXImageDocFile;

namespace browser {

enum class PictureTurn { Clockwise, CounterClockwise, Half };

// The whole picture of `file` in a new image of its colour kind and
// palette; null when it cannot be made or read.
std::unique_ptr<Image> ReadWholePicture(SDXImageDocFile& file, ProgressSink* progress);

// The whole picture of `file` turned, in a new image (the sides swapped for a
// quarter turn); null when it cannot be made or read.
std::unique_ptr<Image> ReadTurnedPicture(SDXImageDocFile& file, PictureTurn turn, ProgressSink* progress);

// Writes the turned picture over the file of `file`, through a copy of it:
// the orientation becomes upright, and a quarter turn drops the camera's
// type (the half turn keeps it). On success `file` takes the new size. The
// write's status.
int32_t WriteTurnedInPlace(SDXImageDocFile& file, Image& turned, PictureTurn turn);

// Writes the turned picture as a new file at `path`, never replacing one
// there; the picture's own file stays as it was. The copy is upright and
// without the camera's type.
int32_t WriteTurnedAs(SDXImageDocFile& file, Image& turned, const std::string& path);

// Writes a resized picture over the file of `file`, through a copy of it,
// without the camera's type. The write's status.
int32_t WriteResizedInPlace(SDXImageDocFile& file, Image& resized);

}  // namespace browser
