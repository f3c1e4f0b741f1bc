#pragma once
// The quantisation and Huffman tables written as segments of our own, before
// libjpeg's frame: one DQT segment for the three components of a colour
// picture (the shared chroma table twice), or one segment per table; one DHT
// segment with each DC and AC table of the scan once. The tables written are
// marked as sent, so that libjpeg leaves them out.

#include "fileformats/jpeg/JpegEncoder.h"

namespace jpegglue {

// The zigzag order of the 64 coefficients of a block: entry i is the natural
// (row by row) index of the i-th coefficient.
extern const int kZigzagOrder[64];

// Writes the tables of a started compression; false with the encoder's error.
bool WriteOwnTables(JpegEncoder& encoder, bool tablePerSegment);

}  // namespace jpegglue
