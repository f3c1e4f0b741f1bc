#pragma once
// Reading a picture file into an image of its own: the usual way to open a
// picture whole.

#include <memory>

class GlobalMemoryImage;
class ProgressSink;
class SDXImageDocFile;

// A new image of the file's colour kind, size, palette and resolution with
// the picture read into it. A reader that fills the whole picture gets the
// image without the white fill first. Null when the read fails (the file's
// GetLastError says why): a picture read in part is never handed out.
std::unique_ptr<GlobalMemoryImage> ReadNewImage(SDXImageDocFile& file, ProgressSink* progress);
