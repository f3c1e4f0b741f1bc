/*
 * Computes template pictures pixel by pixel and saves images as bitmap files. The kDesigns table
 * ties each file name to a painter, a function from a pixel position to a colour; TemplateNames
 * and DrawTemplate both read it, so a new design needs a painter and one row there. Each painter
 * returns kWindow inside its opening and a colour from Frame elsewhere, which keeps the two apart.
 * DrawTemplate hands the picture to its caller, who can pass it to WriteBitmapFile.
 */
#include "tools/templates/TemplateArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "fileformats/bmp/BMPImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"

namespace templateart {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

using Rgb = std::array<int, 3>;
using Painter = std::function<Rgb(int x, int y)>;

constexpr Rgb kWindow{0, 0, 0};

// Frame colours are kept off pure black, which only the window may be.
Rgb Frame(int red, int green, int blue) {
  return {std::clamp(red, 1, 255), std::clamp(green, 1, 255), std::clamp(blue, 1, 255)};
}

bool Inside(int x, int y, int left, int top, int right, int bottom) {
  // Right and bottom are exclusive, so neighbouring boxes can share a bound without overlapping.
  return x >= left && x < right && y >= top && y < bottom;
}

// Wood: a warm brown with grain running along each side, bevelled inwards.
Rgb WoodFrame(int x, int y) {
  constexpr int kBorder = 56;
  if (Inside(x, y, kBorder, kBorder, kWidth - kBorder, kHeight - kBorder))
    return kWindow;
  // Distance to the nearest side, 0 on the outermost pixels and at most 55 within the frame.
  const int edge = std::min({x, y, kWidth - 1 - x, kHeight - 1 - y});
  // Picks the side the pixel belongs to, so the grain turns at the corner diagonals; a tie counts
  // as top or bottom.
  const bool horizontal = std::min(y, kHeight - 1 - y) <= std::min(x, kWidth - 1 - x);
  const int along = horizontal ? x : y;
  const int grain = static_cast<int>(18 * std::sin(along * 0.05 + edge * 0.7) + 10 * std::sin(along * 0.013));
  // Lightens the outer 6 pixels (edge 0 to 5) and darkens the 7 next to the window (49 to 55).
  const int bevel = edge < 6 ? 40 : edge > kBorder - 8 ? -35 : 0;
  return Frame(150 + grain + bevel, 96 + grain / 2 + bevel, 50 + bevel / 2);
}

// An oval window with a gold ring on cream paper.
Rgb GoldOval(int x, int y) {
  // Scaled by half-axes of 250 and 190, the oval's rim lies at r = 1 in every direction.
  const double dx = (x - kWidth / 2.0) / 250.0;
  const double dy = (y - kHeight / 2.0) / 190.0;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r < 1.0)
    return kWindow;
  if (r < 1.035) {
    // Half a cosine wave across the ring: 60 at the inner rim, falling to about -60 at the outer,
    // so red runs from 230 to about 170.
    const int shine = static_cast<int>(60 * std::cos((r - 1.0) / 0.035 * 3.14159));
    return Frame(200 + shine / 2, 160 + shine / 2, 60);
  }
  const int shade = (y * 30) / kHeight;
  return Frame(244 - shade, 236 - shade, 214 - shade);
}

// A strip of film: dark stock, sprocket holes above and below.
Rgb FilmStrip(int x, int y) {
  if (Inside(x, y, 40, 80, kWidth - 40, kHeight - 80))
    return kWindow;
  // Inside serves as a range test on y alone, with a fixed 0 in the range 0 to 1 for the other
  // axis. The hole rows are 26 to 53 and 426 to 453.
  const bool holeRow = Inside(y, 0, 26, 0, 54, 1) || Inside(y, 0, kHeight - 54, 0, kHeight - 26, 1);
  if (holeRow && (x % 48) >= 14 && (x % 48) < 34)
    return Frame(236, 232, 220);
  return Frame(34, 30, 28);
}

// A postcard: a blue border with air-mail stripes and a stamp box.
Rgb AirMail(int x, int y) {
  if (Inside(x, y, 48, 48, 460, kHeight - 48))
    return kWindow;
  const int edge = std::min({x, y, kWidth - 1 - x, kHeight - 1 - y});
  if (edge < 16) {
    // Lines of equal x + y make the stripes slant. Sums 0 to 21 give red, 22 to 43 white, 44 to 65
    // blue, then red again.
    const int band = ((x + y) / 22) % 3;
    return band == 0 ? Frame(200, 30, 40) : band == 1 ? Frame(250, 250, 250) : Frame(30, 60, 170);
  }
  if (Inside(x, y, 500, 60, 596, 176))
    return (x + y) % 10 < 5 ? Frame(220, 120, 60) : Frame(240, 200, 150);
  return Frame(232, 238, 248);
}

struct Design {
  const char* name;
  Rgb (*paint)(int, int);
};

constexpr Design kDesigns[] = {
    {"wood.bmp", WoodFrame},
    {"oval.bmp", GoldOval},
    {"film.bmp", FilmStrip},
    {"airmail.bmp", AirMail},
};

}  // namespace

const std::vector<std::string>& TemplateNames() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Design& design : kDesigns)
      list.emplace_back(design.name);
    return list;
  }();
  return names;
}

std::unique_ptr<GlobalMemoryImage> DrawTemplate(const std::string& name) {
  const auto design = std::find_if(std::begin(kDesigns), std::end(kDesigns),
                                   [&](const Design& d) { return name == d.name; });
  if (design == std::end(kDesigns))
    return nullptr;
  auto picture = std::make_unique<GlobalMemoryImage>();
  if (picture->Create(kImageRgb, kWidth, kHeight, nullptr) != kStatusOk)
    return nullptr;
  std::vector<uint8_t> row(kWidth * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgb rgb = design->paint(x, y);
      // Painter values are 0 or within 1 to 255, so the cast to a byte loses nothing.
      for (int c = 0; c < 3; ++c)
        row[x * 3 + c] = static_cast<uint8_t>(rgb[c]);
    }
    const ShortRect line(0, static_cast<int16_t>(y), kWidth, static_cast<int16_t>(y + 1));
    if (picture->WriteRect(row.data(), kWidth * 3, line, kFormatThreeChannels, 1, false) != kStatusOk)
      return nullptr;
  }
  return picture;
}

bool WriteBitmapFile(Image& picture, const std::string& path) {
  DiskFile stream{PathName(path.c_str())};
  SDXBMPImageDocFile writer;
  writer.AttachFile(&stream);
  // The two calls report success differently, 1 and kStatusOk. Nothing is written if the image's
  // description is refused.
  return writer.SetImageInfo(&picture) == 1 && writer.WriteImage(picture, nullptr) == kStatusOk;
}

}  // namespace templateart
