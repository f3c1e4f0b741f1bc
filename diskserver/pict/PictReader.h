#pragma once
// Reading a PICT: the header walk from the start of the picture to its first
// pixel row, and the rows one by one. Every count, size and index that comes
// from the file is checked before it is used.

#include <cstdint>
#include <vector>

#include "diskserver/pict/PictFormat.h"
#include "fileformats/RefusalNote.h"
#include "fileformats/tiff/TifByteIo.h"

namespace pict {

// What the header walk found.
struct PictureLayout {
  int16_t version = 0;
  PixelOpcodeKind opcodeKind = kBitsRect;
  PixMap map;
  int16_t width = 0;
  int16_t height = 0;
  int16_t xResolution = kDefaultResolution;
  int16_t yResolution = kDefaultResolution;
  int32_t fileRowBytes = 0;
  int16_t sourceBits = 1;  // bits of a stored pixel
  int16_t outputBits = 1;  // 1, 8 or 24
  ColourKind colourKind = kBilevel;
  int colourCount = 0;  // palette pictures
  uint8_t colours[kMaxColours][3] = {};
  uint8_t greyLevels[kMaxColours] = {};  // grey pictures: the level of each index
};

// Whether `count` bytes may open a picture this reader takes: the 512 zero
// bytes (with `fileHeader`), an ordered frame and the version opcode of
// version 1 or 2.
bool ProbePicture(const uint8_t* bytes, size_t count, bool fileHeader);

// Reads the header; with `fileHeader`, the 512 zero bytes a file starts with
// come first. 0, or a negative step result (kRasterBadFile for a picture this
// reader does not take, kRasterNoBuffer when the data ends inside the walk,
// kRasterUnsupported for a packing it does not decode) with its reason noted.
int16_t ReadPictureHeader(TifByteIo& io, bool fileHeader, PictureLayout& layout, RefusalNote& note);

// Reads the next row into `out`, width pixels of outputBits. `packed` and
// `unpacked` are scratch the caller keeps between rows. 0, or a negative
// step result when the data is short or a packed row does not decode to
// exactly its length, its reason noted.
int16_t ReadPictureRow(TifByteIo& io, const PictureLayout& layout, std::vector<uint8_t>& packed,
                       std::vector<uint8_t>& unpacked, uint8_t* out, RefusalNote& note);

}  // namespace pict
