#pragma once
// The TIFF writer: the header, IFDs built and rewritten tag by tag, strips
// written through the codecs, and the strip tables filled in at the end.
//
// Order: TifSetTag for every tag of one IFD (the first call writes the header
// when the file has none), TifWriteRows for the rows in order, TifEndWrite;
// then the next IFD the same way. Rewriting an IFD puts it after the values
// written for it and ends the chain there, so the tags of an IFD are set before
// its rows and before the next IFD is begun. Values are written in the file's
// byte order (little-endian for a new file).

#include <cstddef>
#include <cstdint>

#include "fileformats/tiff/TifContext.h"

class FileStream;

// Writes "II", 42 and a first-IFD offset of 0 unless the file already holds a
// TIFF header. 1, or 0 on a write error.
int16_t TifWriteHeader(TifContext& context, FileStream* file);

// Adds or replaces one tag in the IFD of the subfile type and page, creating
// the IFD (NewSubfileType, empty StripOffsets and StripByteCounts, and for
// types 2, 4 and 0x8001 PageNumber) when there is none, and rewrites the IFD.
// A present tag keeps its type; a new one takes the type the writer lists for
// it (a tag it does not list fails). StripOffsets and StripByteCounts are left
// for TifEndWrite. `data` holds the values in host order. 1 or 0.
int16_t TifSetTag(TifContext& context, FileStream* file, uint32_t type, uint16_t tag,
                  const void* data, uint32_t bytes, uint32_t page);

// Writes rows [first, first + count) of the image whose IFD the tags describe,
// in order: one strip a call when there are several strips, else extending the
// one strip. The row count, or 0 on failure (which ends the write); at most
// 65535 bytes a call.
uint32_t TifWriteRows(TifContext& context, FileStream* file, uint32_t type, uint32_t reserved,
                      uint32_t first, uint32_t count, const uint8_t* source, uint32_t page);

// Writes the strip tables and fills in StripOffsets and StripByteCounts. 1 or
// 0; the write ends either way.
int16_t TifEndWrite(TifContext& context, FileStream* file);
