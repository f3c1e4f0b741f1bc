#pragma once
// A preview picture as the bitmap of a frame: stretched into its rectangle
// inside the frame, the rest in the frame's background colour. An empty
// bitmap of the frame's size when the picture cannot be read.

#include <wx/bitmap.h>
#include <wx/colour.h>

#include "imagecore/base/ShortRect.h"

class Image;

wxBitmap PreviewBitmap(Image* picture, const ShortRect& rect, int frameWidth, int frameHeight,
                       const wxColour& background);
