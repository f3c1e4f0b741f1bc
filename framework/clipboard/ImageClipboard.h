#pragma once
// The clipboard owner of the image editor: a copy keeps a private tiled
// image and only announces "image/bmp" and "image/png"; the bitmap is made
// when someone pastes. A paste inside the program takes the private image;
// a paste of another program's bitmap reads "image/bmp" into a new one.

#include <memory>

#include "framework/clipboard/ClipboardOwner.h"

class Image;
class TiledImage;
class ImageDataObject;

class ImageClipboard : public ClipboardOwner {
 public:
  ImageClipboard();
  ~ImageClipboard() override;

  // Deletes the held image.
  void Release() override;
  // Puts the formats on the clipboard without data.
  void Announce() override;
  bool Render(const std::string& format, std::vector<uint8_t>& data) override;
  // Reads "image/bmp" from the clipboard into a new held image: kStatusOk,
  // kStatusBadArgument when there is none or it is malformed, else the copy's status. On success the
  // application keeps this object as its owner and the clipboard keeps its data.
  int Paste() override;

  // Holds a copy of the image and takes ownership; an ImageStatus.
  int SetImage(Image& image);
  TiledImage* HeldImage() const { return held_.get(); }
  // A new copy of the held image, or null.
  std::unique_ptr<TiledImage> CopyHeldImage() const;

  // The clipboard gave the announced data object up (another program took it).
  void DataObjectGone(ImageDataObject* object);

 private:
  std::unique_ptr<TiledImage> held_;
  ImageDataObject* announced_ = nullptr;
};

// Whether "image/bmp" is on the clipboard.
bool IsDibOnClipboard();
