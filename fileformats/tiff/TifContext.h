#pragma once
// The state of one TIFF operation: the byte buffer, the byte order of the file,
// the image prepared for reading, the image being written and the LZW tables
// of the strip in progress. Every TIFF module call takes the context of its
// operation, so reads and writes on different threads (or of different files
// on one thread) never share state. A context belongs to one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "fileformats/RefusalNote.h"
#include "fileformats/tiff/TifByteIo.h"
#include "fileformats/tiff/TifLzw.h"

class FileStream;

inline constexpr uint32_t kTifNoStrip = 0xFFFFFFFF;

// The image prepared by TifOpenImage.
struct TifReaderState {
  FileStream* file = nullptr;  // the file whose image is prepared; null for none
  uint16_t compression = 1;
  uint16_t predictor = 1;
  uint32_t width = 0;
  uint32_t length = 0;
  uint16_t bitsPerSample = 1;  // the first value
  uint16_t samplesPerPixel = 1;
  uint16_t planarConfiguration = 1;
  uint32_t rowsPerStrip = 0;
  uint32_t rowBytes = 0;
  // StripOffsets, or in sequential mode the restart points (one per 32 rows,
  // 0 while unknown; the first is the strip's offset).
  std::vector<uint32_t> stripOffsets;
  std::vector<uint32_t> stripByteCounts;
  std::vector<uint8_t> stripBuffer;  // one decoded strip
  uint32_t currentStrip = kTifNoStrip;
  // One compressed strip that is not LZW is decoded row by row as asked.
  bool sequential = false;
  uint32_t nextRow = 0;        // sequential: the row at the input position
  uint32_t restartOffset = 0;  // sequential: where decoding last restarted
};

// The image being written by TifWriteRows.
struct TifWriterState {
  FileStream* file = nullptr;  // null for none
  uint32_t subfileType = 0;
  uint32_t page = 0;
  uint16_t compression = 1;
  uint16_t predictor = 1;
  uint32_t width = 0;
  uint32_t length = 0;
  uint32_t rowsPerStrip = 0;
  uint16_t samplesPerPixel = 1;
  uint16_t bitsPerSample = 1;
  uint32_t rowBytes = 0;
  uint32_t stripCount = 0;
  std::vector<uint32_t> stripOffsets;
  std::vector<uint32_t> stripByteCounts;
  uint32_t stripsWritten = 0;
  uint32_t rowsWritten = 0;
};

struct TifContext {
  TifByteIo io;
  bool bigEndian = false;  // set by TifReadHeader
  TifReaderState reader;
  TifWriterState writer;
  std::unique_ptr<TifLzwDecoder> lzwDecoder;
  std::unique_ptr<TifLzwEncoder> lzwEncoder;
  // Why the file was refused, for the image-file object to adopt.
  RefusalNote refusal;
};
