/*
 * Turns blocks of pixel rows from one image type into another. CreateImageConverter checks the
 * pair and picks one of two strategies: a plain copy when both types are equal and not palette,
 * else a staged conversion that brings the source to grey or RGB rows and makes the target from
 * those. The staged path hands bilevel and palette output to a ditherer that lives as long as the
 * converter, so its state can pass from block to block. Intermediate rows sit in one scratch
 * buffer, owned by the base class and reused across Convert calls.
 */
#include "imagecore/pixels/ImageConverter.h"

#include <algorithm>
#include <new>

#include "imagecore/pixels/ColorSpaces.h"
#include "imagecore/pixels/ConverterRows.h"
#include "imagecore/pixels/Ditherer.h"

ImageConverter::~ImageConverter() = default;

// Grows by replacing the buffer, so older contents are lost and a pointer from an earlier call
// dangles once a larger size is asked for. A caller that needs two areas has to ask for both in
// one call, as StagedConverter::Convert does.
uint8_t* ImageConverter::Scratch(int rows, int rowBytes) {
  const size_t bytes = static_cast<size_t>(std::max(rows, 0)) * static_cast<size_t>(std::max(rowBytes, 0));
  if (bytes > scratchSize_ || !scratch_) {
    // At least one byte is allocated, so an empty request still returns non-null and null means
    // only that memory ran out. A failed allocation also drops the old buffer; the size then goes
    // to 0 and the next call tries again.
    scratch_.reset(new (std::nothrow) uint8_t[std::max<size_t>(bytes, 1)]);
    scratchSize_ = scratch_ ? bytes : 0;
  }
  return scratch_.get();
}

namespace {

// Rows in memory: first pixel, row distance, pixel distance.
struct Rows {
  const uint8_t* data;
  int32_t stride;
  int step;
};

// Bytes of one pixel of a type; 0 for the packed bilevel rows and for the
// codes no image kind uses.
int PixelBytes(ImageType type) {
  switch (type) {
    case kImageGrey:
    case kImagePalette: return 1;
    case kImageRgb:
    case kImageBgr:
    case kImageHsv:
    case kImageYcbcr: return 3;
    case kImageFourChannel: return 4;
    default: return 0;
  }
}

// Bilevel is tested by itself because PixelBytes gives 0 for it as well.
bool Convertible(ImageType type) { return type == kImageBilevel || PixelBytes(type) != 0; }

using RowConversion = void (*)(const uint8_t* source, uint8_t* target, int rows, int columns,
                               int32_t sourceStride, int32_t targetStride, int sourceStep,
                               int targetStep);

// RGB rows from the three-byte colour types other than RGB; null for the rest.
RowConversion ToRgb(ImageType type) {
  switch (type) {
    case kImageBgr: return SwapRedBlueRows;
    case kImageHsv: return HsvToRgbRows;
    case kImageYcbcr: return YcbcrToRgbRows;
    default: return nullptr;
  }
}

// Fixes the byte count at 3 so that the copy fits the RowConversion signature. With a source step
// of 4 it takes the three colour bytes and passes over the fourth.
void CopyRgbRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                 int32_t sourceStride, int32_t targetStride, int sourceStep, int targetStep) {
  CopyPixelRows(source, target, rows, columns, sourceStride, targetStride, sourceStep, targetStep, 3);
}

// The colour and a fourth byte of 255.
void RgbToFourChannelRows(const uint8_t* source, uint8_t* target, int rows, int columns,
                          int32_t sourceStride, int32_t targetStride, int sourceStep,
                          int targetStep) {
  imagecore::ForEachPixel(source, target, rows, columns, sourceStride, targetStride, sourceStep,
                          targetStep, [](const uint8_t* s, uint8_t* t) {
                            // All three are read before the first write, so a pixel whose source
                            // and target bytes overlap still comes out right.
                            const uint8_t r = s[0], g = s[1], b = s[2];
                            t[0] = r;
                            t[1] = g;
                            t[2] = b;
                            t[3] = 255;
                          });
}

// Rows of a target type made from RGB without a Ditherer (not bilevel or palette).
RowConversion FromRgbRows(ImageType type) {
  switch (type) {
    case kImageGrey: return RgbToGreyRows;
    case kImageRgb: return CopyRgbRows;
    case kImageBgr: return SwapRedBlueRows;
    case kImageHsv: return RgbToHsvRows;
    case kImageYcbcr: return RgbToYcbcrRows;
    // Reached for four channels only: FromRgb deals with bilevel and palette first, and
    // CreateImageConverter refuses codes that are not Convertible.
    default: return RgbToFourChannelRows;
  }
}

class CopyConverter : public ImageConverter {
 public:
  explicit CopyConverter(ImageType type) : type_(type) {}

  ImageStatus Convert(const uint8_t* source, uint8_t* target, int rows, int columns, int, int,
                      int32_t sourceStride, int32_t targetStride, int sourceStep,
                      int targetStep) override {
    if (type_ == kImageBilevel) {
      // A packed row is copied as whole bytes with steps of 1: 10 columns give (10 + 7) / 8 = 2
      // bytes, unused bits of the last byte included.
      CopyPixelRows(source, target, rows, (columns + 7) / 8, sourceStride, targetStride, 1, 1, 1);
    } else {
      // Without a known pixel size the smaller step bounds the copy, so it neither reads into the
      // next source pixel nor writes into the next target pixel: steps of 4 and 2 copy 2 bytes.
      const int bytes = PixelBytes(type_) ? PixelBytes(type_) : std::min(sourceStep, targetStep);
      CopyPixelRows(source, target, rows, columns, sourceStride, targetStride, sourceStep,
                    targetStep, bytes);
    }
    return kStatusOk;
  }

 private:
  ImageType type_;
};

// Every other pair goes through grey or RGB rows in the middle: the source
// kind is brought to the middle form (in place of the source when it already
// is one), and the target kind made from it. Where the target is the middle
// form itself, the first step writes straight into the target.
class StagedConverter : public ImageConverter {
 public:
  StagedConverter(ImageType source, const Palette* sourcePalette, ImageType target,
                  const Palette* targetPalette, std::unique_ptr<Ditherer> bilevel,
                  std::unique_ptr<PaletteDitherer> palette)
      : source_(source), target_(target), sourcePalette_(sourcePalette),
        targetPalette_(targetPalette), bilevel_(std::move(bilevel)), palette_(std::move(palette)) {}

  // The ditherers are ended here and not after each Convert, because error diffusion carries state
  // into later blocks. At most one of the two is set, and neither is for targets that are not
  // dithered.
  ~StagedConverter() override {
    if (bilevel_)
      bilevel_->End();
    if (palette_)
      palette_->End();
  }

  ImageStatus Convert(const uint8_t* source, uint8_t* target, int rows, int columns,
                      int firstRow, int firstColumn, int32_t sourceStride, int32_t targetStride,
                      int sourceStep, int targetStep) override {
    if (rows < 0 || columns < 0)
      return kStatusBadArgument;
    // An empty block succeeds before any scratch is taken or the ditherer is touched.
    if (rows == 0 || columns == 0)
      return kStatusOk;
    const bool greyMiddle = source_ == kImageBilevel || source_ == kImageGrey;
    const int middleBytes = greyMiddle ? 1 : 3;
    // Straight means the middle form is already the target form, so the first step can write into
    // the target with the target's own stride and step.
    const bool straight = (greyMiddle && target_ == kImageGrey) ||
                          (!greyMiddle && target_ == kImageRgb);
    // Scratch: the middle rows when the source is not read as it is and the
    // target is not the middle form, then rows for the target's own step
    // (grey to dither, or RGB made from grey).
    const bool readAsIs = source_ == kImageGrey || source_ == kImageRgb ||
                          source_ == kImageFourChannel;
    // Both areas are sized per row and taken in one Scratch call. Palette to bilevel at 10 rows of
    // 100 columns needs 300 bytes a row for RGB and 100 for grey, so 4000 bytes, with the second
    // area starting at byte 3000.
    const int middleRowBytes = readAsIs || straight ? 0 : columns * middleBytes;
    // Grey to RGB or BGR needs no second area: the three channels are equal, so their order does
    // not matter and the rows go directly into the target.
    const int secondRowBytes = target_ == kImageBilevel ? columns
                               : greyMiddle && !straight && target_ != kImageRgb &&
                                       target_ != kImageBgr
                                   ? columns * 3
                                   : 0;
    uint8_t* scratch = nullptr;
    // A sum of 0, as for RGB to HSV, skips the call, so a null scratch is then no error and is not
    // used.
    if (middleRowBytes + secondRowBytes > 0 &&
        !(scratch = Scratch(rows, middleRowBytes + secondRowBytes)))
      return kStatusNoMemory;
    uint8_t* second = scratch ? scratch + static_cast<size_t>(rows) * middleRowBytes : nullptr;
    uint8_t* out = straight ? target : scratch;
    const int32_t outStride = straight ? targetStride : columns * middleBytes;
    const int outStep = straight ? targetStep : middleBytes;
    const Rows into{out, outStride, outStep};
    Rows middle{source, sourceStride, sourceStep};
    // Each branch that writes rows also points `middle` at them; if none runs, `middle` still
    // describes the caller's source, with its stride and step.
    if (source_ == kImageBilevel) {
      UnpackBilevelRows(source, out, rows, columns, sourceStride, outStride, outStep);
      middle = into;
    } else if (source_ == kImagePalette) {
      // The dereference relies on CreateImageConverter having refused a palette source without a
      // palette.
      PaletteToRgbRows(source, out, rows, columns, sourceStride, outStride, *sourcePalette_,
                       sourceStep, outStep);
      middle = into;
    } else if (const RowConversion toRgb = ToRgb(source_)) {
      toRgb(source, out, rows, columns, sourceStride, outStride, sourceStep, outStep);
      middle = into;
    }  // grey, RGB and four channels are read as they are
    if (straight) {
      // After a first step `middle` already is the target, so nothing is left to copy.
      if (middle.data != target)  // four channels to RGB
        CopyRgbRows(middle.data, target, rows, columns, middle.stride, targetStride, middle.step,
                    targetStep);
      return kStatusOk;
    }
    return greyMiddle ? FromGrey(middle, target, rows, columns, firstRow, firstColumn,
                                 targetStride, targetStep, second)
                      : FromRgb(middle, target, rows, columns, firstRow, firstColumn,
                                targetStride, targetStep, second);
  }

 private:
  ImageStatus FromGrey(Rows grey, uint8_t* target, int rows, int columns, int firstRow,
                       int firstColumn, int32_t targetStride, int targetStep, uint8_t* second) {
    // Taken before the RGB detour, so that grey is dithered directly and not turned into RGB and
    // back.
    if (target_ == kImageBilevel)
      return GreyToBilevel(grey, target, rows, columns, firstRow, firstColumn, targetStride, second);
    if (target_ == kImageRgb || target_ == kImageBgr) {
      GreyToRgbRows(grey.data, target, rows, columns, grey.stride, targetStride, grey.step,
                    targetStep);
      return kStatusOk;
    }
    GreyToRgbRows(grey.data, second, rows, columns, grey.stride, columns * 3, grey.step, 3);
    // No second area is passed on, since FromRgb uses it only for bilevel, which was handled
    // above.
    return FromRgb(Rows{second, columns * 3, 3}, target, rows, columns, firstRow, firstColumn,
                   targetStride, targetStep, nullptr);
  }

  // `second` has room for rows x columns bytes when the target is bilevel.
  ImageStatus FromRgb(Rows rgb, uint8_t* target, int rows, int columns, int firstRow,
                      int firstColumn, int32_t targetStride, int targetStep, uint8_t* second) {
    if (target_ == kImageBilevel) {
      // The grey rows are made in `second` and then dithered in place there, so one area of a byte
      // per pixel serves both steps.
      RgbToGreyRows(rgb.data, second, rows, columns, rgb.stride, columns, rgb.step, 1);
      return GreyToBilevel(Rows{second, columns, 1}, target, rows, columns, firstRow, firstColumn,
                           targetStride, second);
    }
    if (target_ == kImagePalette)
      return RgbToPaletteRows(rgb.data, target, rows, columns, rgb.stride, targetStride, *palette_,
                              *targetPalette_, rgb.step, targetStep, firstRow, firstColumn);
    // These row functions return nothing and cannot fail, unlike the two dithered paths above,
    // whose status is passed on.
    FromRgbRows(target_)(rgb.data, target, rows, columns, rgb.stride, targetStride, rgb.step,
                         targetStep);
    return kStatusOk;
  }

  // Dithers in `work` (rows x columns bytes; may be the grey rows themselves)
  // and packs into the target.
  ImageStatus GreyToBilevel(Rows grey, uint8_t* target, int rows, int columns, int firstRow,
                            int firstColumn, int32_t targetStride, uint8_t* work) {
    const ImageStatus status = DitherGreyRows(grey.data, work, rows, columns, grey.stride, columns,
                                              *bilevel_, firstRow, firstColumn, grey.step);
    // Returning before the packing leaves the target untouched when dithering fails.
    if (status != kStatusOk)
      return status;
    PackBilevelRows(work, target, rows, columns, targetStride, columns);
    return kStatusOk;
  }

  ImageType source_;
  ImageType target_;
  const Palette* sourcePalette_;
  const Palette* targetPalette_;
  // Set only when the target is bilevel, as `palette_` is only for a palette target; the checks on
  // `target_` guard both dereferences.
  std::unique_ptr<Ditherer> bilevel_;
  std::unique_ptr<PaletteDitherer> palette_;
};

}  // namespace

std::unique_ptr<ImageConverter> CreateImageConverter(ImageType sourceType,
                                                     const Palette* sourcePalette,
                                                     ImageType targetType,
                                                     const Palette* targetPalette,
                                                     int32_t ditherOption, ImageStatus* status) {
  // Returns a plain nullptr, which becomes an empty unique_ptr at each return, and tolerates a
  // caller that passed no status.
  auto refuse = [status](ImageStatus why) {
    if (status)
      *status = why;
    return nullptr;
  };
  // Equal types need only a code within 0 to 10, as copying does not interpret pixels; different
  // types must both be Convertible. This comes before the palette check, so a bad pair reports
  // kStatusWrongType even if a palette is missing too.
  const bool known = sourceType >= 0 && sourceType <= 10 && targetType >= 0 && targetType <= 10;
  if (!known || (sourceType != targetType && (!Convertible(sourceType) || !Convertible(targetType))))
    return refuse(kStatusWrongType);
  if ((sourceType == kImagePalette && !sourcePalette) ||
      (targetType == kImagePalette && !targetPalette))
    return refuse(kStatusBadArgument);

  std::unique_ptr<ImageConverter> converter;
  // Palette to palette takes the staged route through RGB, because the two palettes may differ and
  // an index copied over could then name another colour.
  if (sourceType == targetType && sourceType != kImagePalette) {
    converter.reset(new (std::nothrow) CopyConverter(sourceType));
  } else {
    std::unique_ptr<Ditherer> bilevel;
    std::unique_ptr<PaletteDitherer> palette;
    // Only the target decides on a ditherer. The converter takes ownership of it, and if
    // allocating the converter fails, the local pointers still release it.
    if (targetType == kImageBilevel && !(bilevel = imagecore::MakeBilevelDitherer(ditherOption)))
      return refuse(kStatusNoMemory);
    if (targetType == kImagePalette && !(palette = imagecore::MakePaletteDitherer(ditherOption)))
      return refuse(kStatusNoMemory);
    converter.reset(new (std::nothrow) StagedConverter(sourceType, sourcePalette, targetType,
                                                       targetPalette, std::move(bilevel),
                                                       std::move(palette)));
  }
  if (!converter)
    return refuse(kStatusNoMemory);
  if (status)
    *status = kStatusOk;
  return converter;
}
