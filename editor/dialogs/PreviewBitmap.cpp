#include "editor/dialogs/PreviewBitmap.h"

#include <wx/image.h>

#include "imagecore/image/CopyImage.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/image/ScaledView.h"

namespace {

// The picture's pixels as RGB, whatever its type; an invalid image when
// they cannot be read.
wxImage RgbOf(Image& picture) {
  GlobalMemoryImage rgb;
  if (rgb.Create(kImageRgb, picture.Width(), picture.Height(), nullptr) != kStatusOk ||
      CopyImage(rgb, picture, 0, false, nullptr, kScaleBilinear) != kStatusOk)
    return {};
  wxImage image(picture.Width(), picture.Height(), false);
  if (rgb.ReadRect(image.GetData(), picture.Width() * 3, rgb.Bounds(), kFormatThreeChannels, 1) != kStatusOk)
    return {};
  return image;
}

}  // namespace

wxBitmap PreviewBitmap(Image* picture, const ShortRect& rect, int frameWidth, int frameHeight,
                       const wxColour& background) {
  wxImage frame(frameWidth, frameHeight, false);
  frame.SetRGB(wxRect(0, 0, frameWidth, frameHeight), background.Red(), background.Green(), background.Blue());
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (picture && picture->Width() > 0 && width > 0 && height > 0) {
    wxImage pixels = RgbOf(*picture);
    if (pixels.IsOk())
      frame.Paste(pixels.Scale(width, height, wxIMAGE_QUALITY_BILINEAR), rect.left, rect.top);
  }
  return wxBitmap(frame);
}
