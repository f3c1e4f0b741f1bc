#pragma once
// Where a picture printed alone lands on its page: at the size asked for,
// shrunk to the page when it does not fit, centred between the header line
// and the footer line that are on. Printer pixels in 32 bits.

#include <cstdint>

#include "framework/drawing/DeviceContext.h"

namespace framework {

// The height of a printed line of text at the point size.
int32_t PrintLineHeight(int32_t dotsPerInch, int32_t pointSize);

struct PictureInches {
  double width = 0;
  double height = 0;
};

// The size asked for (either side 0 follows from the other by the picture's
// ratio), or the picture's own size at its resolution (0 counts as 72) when
// neither side is given. 0 x 0 for a picture without width or height.
PictureInches WantedPictureSize(double width, double height, int32_t pixelWidth, int32_t pixelHeight,
                                int32_t dotsPerInch);

struct SinglePicturePage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t dotsPerInch = 0;
  bool header = false;
  bool footer = false;
};

struct SinglePicturePlacement {
  DeviceRect picture;  // empty for a size of 0
  DeviceRect header;   // the line at the top of the page
  DeviceRect footer;   // the line at the bottom
};

SinglePicturePlacement PlaceSinglePicture(const SinglePicturePage& page, PictureInches size);

}  // namespace framework
