/*
 * Converts rows of three-byte pixels between RGB and two other colour models with integer
 * arithmetic. The four routines keep no state: each hands a per-pixel lambda to ForEachPixel,
 * which does the walking by strides and steps. A lambda loads its three source bytes into ints
 * before it stores anything, so a pixel can be overwritten by its own result. Results are rounded,
 * so a round trip need not return the exact bytes.
 */
#include "imagecore/pixels/ColorSpaces.h"

#include <algorithm>

#include "imagecore/pixels/ConverterRows.h"
#include "imagecore/image/ImageTypes.h"

namespace {

using imagecore::ForEachPixel;

// The casts keep the low eight bits and do not saturate, so callers must pass 0..255; 256 would be
// stored as 0.
void Store(uint8_t* t, int a, int b, int c) {
  t[0] = static_cast<uint8_t>(a);
  t[1] = static_cast<uint8_t>(b);
  t[2] = static_cast<uint8_t>(c);
}

}  // namespace

void RgbToHsvRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                  int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep) {
  ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep,
               [](const uint8_t* s, uint8_t* t) {
                 const int r = s[0], g = s[1], b = s[2];
                 const int max = std::max({r, g, b});
                 const int delta = max - std::min({r, g, b});
                 // delta > 0 gives a saturation of at least 1, so the hue never divides by 0.
                 const int saturation = max == 0 ? 0 : (max / 2 + 255 * delta) / max;
                 int hue = 0;
                 if (saturation != 0) {
                   // Rounds 42 * d / delta to nearest. The half takes the sign of d because
                   // integer division truncates towards zero. For RGB 200, 100, 50, delta is 150
                   // and d is 50: (75 + 2100) / 150 = 14.
                   auto sixth = [delta](int d) {
                     const int half = d < 0 ? -(delta / 2) : delta / 2;
                     return (half + 42 * d) / delta;
                   };
                   if (r == max) {
                     hue = sixth(g - b);
                     // With red largest and blue above green the result is -42..-1; adding a full
                     // circle gives 210..251, which fits the byte.
                     if (hue < 0)
                       hue += 252;
                   } else if (g == max) {
                     hue = sixth(b - r) + 84;
                   } else {
                     hue = sixth(r - g) + 168;
                   }
                 }
                 Store(t, hue, saturation, max);
               });
}

void HsvToRgbRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                  int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep) {
  ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep,
               [](const uint8_t* s, uint8_t* t) {
                 const int h0 = s[0], sat = s[1], v = s[2];
                 if (sat == 0) {
                   Store(t, v, v, v);
                   return;
                 }
                 // A source byte can exceed the last hue, 251. Wrapping 252..255 to 0..3 keeps the
                 // sector within 0..5.
                 const int h = h0 >= 252 ? h0 - 252 : h0;
                 const int sector = h / 42;
                 const int f = h - 42 * sector;
                 // 10710 = 42 * 255; the added halves round to nearest.
                 const int p = ((255 - sat) * v + 128) / 255;
                 // Within a sector q falls from v as f grows, while u rises towards v. Hue 14,
                 // saturation 191, value 200 give sector 0, f = 14, p = 50 and u = 100, hence RGB
                 // 200, 100, 50.
                 const int q = ((10710 - sat * f) * v + 5355) / 10710;
                 const int u = ((10710 - sat * (42 - f)) * v + 5355) / 10710;
                 switch (sector) {
                   case 0: Store(t, v, u, p); break;
                   case 1: Store(t, q, v, p); break;
                   case 2: Store(t, p, v, u); break;
                   case 3: Store(t, p, q, v); break;
                   case 4: Store(t, u, p, v); break;
                   default: Store(t, v, p, q); break;
                 }
               });
}

void RgbToYcbcrRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                    int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep) {
  // 8421375 = 128 * 65536 + 32767; every result lies in 0..255.
  ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep,
               [](const uint8_t* s, uint8_t* t) {
                 const int r = s[0], g = s[1], b = s[2];
                 // The luma weights add up to 65536, so greys keep their value. The other two sums
                 // round with 32767 because pure blue then reaches 16777215, which shifts to 255;
                 // one more would give 256 and wrap to 0.
                 Store(t, (19595 * r + 38470 * g + 7471 * b + 32768) >> 16,
                       (-11058 * r - 21708 * g + 32768 * b + 8421375) >> 16,
                       (32768 * r - 27438 * g - 5328 * b + 8421375) >> 16);
               });
}

void YcbcrToRgbRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                    int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep) {
  const uint8_t* clamp = ClampTable();
  ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep,
               [clamp](const uint8_t* s, uint8_t* t) {
                 const int y = s[0], cb = s[1] - 128, cr = s[2] - 128;
                 // The sums can leave the byte range, from -227 (y 0, cb -128) to 480 (y 255, cb
                 // 127), both in blue, so the table is indexed on both sides of its pointer.
                 Store(t, clamp[y + ((91881 * cr + 32768) >> 16)],
                       clamp[y + ((-22553 * cb - 46801 * cr + 32768) >> 16)],
                       clamp[y + ((116130 * cb + 32768) >> 16)]);
               });
}
