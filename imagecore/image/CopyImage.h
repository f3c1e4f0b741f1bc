#pragma once
// The one way to copy pixels between two images. The copies put a scaled,
// converted or crop view in front of the images as needed and move the pixels
// in tile-sized bands through one buffer, reporting to a progress scope (or
// none) and ending with 1 when the user cancels; what was copied stays copied.
// A copy's scope runs over its phases (mask, colour, single channels); each
// phase opens a scope of its own on the same sink that runs over the rows.

#include "imagecore/image/ConvertedView.h"
#include "imagecore/image/Image.h"
#include "imagecore/image/ScaledView.h"

class ProgressScope;

// Copies the channels of `format` (0: the source's colour channels, and the
// mask when both images hold one) of the whole source into the whole
// destination, scaling by `scaleMethod` when the sizes differ and converting
// when the types (or the palettes) differ. `blend` mixes the colour through
// the destination's selection mask. Toward a palette image the ordered
// dither serves only the colour-cube palette; other palettes take the nearest
// colours unless `dither` asks for error diffusion.
ImageStatus CopyImage(Image& destination, Image& source, PixelFormat format, bool blend,
                      ProgressScope* progress, int32_t scaleMethod,
                      int32_t dither = kDitherOrdered);

// The same from one rectangle of the source into one of the destination.
ImageStatus CopyImageRect(Image& destination, const ShortRect& destinationRect, Image& source,
                          const ShortRect& sourceRect, PixelFormat format, bool blend,
                          ProgressScope* progress, int32_t scaleMethod,
                          int32_t dither = kDitherOrdered);

// The pixel mover under both: images of the same size, formats of the same
// byte count; 11 otherwise.
ImageStatus CopyImageBands(Image& destination, PixelFormat destinationFormat, Image& source,
                           PixelFormat sourceFormat, bool blend, ProgressScope* progress);
