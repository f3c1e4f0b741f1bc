/*
 * Moves and fills rectangles of the store's current entry, tile by tile. Each entry point checks
 * the rectangle against the record, then WalkTiles cuts it at tile edges, and a visitor gets hold
 * of each tile's page and copies or paints the part inside it. Tiles without a page are described
 * by a fill value: reads produce that value directly, and uniform fills can store it in place of a
 * page. The right entry must be selected beforehand, and a nonzero code from any tile ends the
 * walk, leaving the tiles already done as they are.
 */
#include "imagecore/tmm/TmmPixels.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "imagecore/tmm/TmmStore.h"

using tmm::IsFillEntry;
using tmm::ObjectRecord;
using tmm::Store;
using tmm::TheStore;

namespace tmm {

// The ends are exclusive, so an empty rectangle passes even at the far edge: row 50 with 0 rows
// fits a height of 50. The walk then visits nothing.
int CheckBounds(int row, int column, int rows, int columns, int height, int width) {
  if (row < 0 || column < 0 || rows < 0 || columns < 0 || row + rows > height || column + columns > width)
    return kOutOfBounds;
  return 0;
}

}  // namespace tmm

namespace {

enum class Direction { kRead, kWrite };

// A record's tiling, its columns counted in the walk's unit (bytes, or bits
// for the bit fill).
struct Geometry {
  int tileWidth;
  int tileHeight;
  int tilesAcross;
  int width;
  int height;
};

// Copies the numbers out of the record, so a walk does not go back to the record while the purge
// callback may be freeing objects. With 8 units per column a tile 100 bytes wide counts as 800
// bits.
Geometry GeometryOf(const ObjectRecord& record, int unitsPerColumn = 1) {
  return {record.tileWidth * unitsPerColumn, record.tileHeight, record.tilesAcross,
          record.width * unitsPerColumn, record.height};
}

int CheckBounds(const Geometry& g, int row, int column, int rows, int columns) {
  return tmm::CheckBounds(row, column, rows, columns, g.height, g.width);
}

// The part of the rectangle that lies in one tile.
struct TilePart {
  int tile;        // index of the tile entry
  int tileRow;     // first row and column inside the tile
  int tileColumn;
  int rows;
  int columns;
  int rectRow;     // where the part starts inside the rectangle
  int rectColumn;
  bool whole;      // covers all of the tile that lies inside the object
};

// Cuts the rectangle at tile boundaries: bands from the top, tiles from the left.
template <typename Visit>
int WalkTiles(const Geometry& g, int row, int column, int rows, int columns, Visit&& visit) {
  // With tiles 100 wide, columns 150 to 249 fall into two parts: one of 50 columns from column 50
  // of tile 1, and one of 50 from column 0 of tile 2.
  for (int y = row; y < row + rows;) {
    const int band = y / g.tileHeight;
    const int top = band * g.tileHeight;
    const int height = std::min(top + g.tileHeight, row + rows) - y;
    // The last band may be cut off by the object's edge. With tiles 100 high and an object of 250
    // rows, the part from row 200 to 249 is full height although it has only 50 rows.
    const bool fullHeight = y == top && (height == g.tileHeight || y + height == g.height);
    for (int x = column; x < column + columns;) {
      const int across = x / g.tileWidth;
      const int left = across * g.tileWidth;
      const int width = std::min(left + g.tileWidth, column + columns) - x;
      const bool fullWidth = x == left && (width == g.tileWidth || x + width == g.width);
      const TilePart part{band * g.tilesAcross + across, y - top, x - left, height, width,
                          y - row,                       x - column, fullHeight && fullWidth};
      if (int rc = visit(part))
        return rc;
      x += width;
    }
    y += height;
  }
  return 0;
}

// For the length of a transfer: watches the current object across the purge
// callback, and unlocks both lock slots at the end, whatever the outcome.
class Transfer {
 public:
  // Locks taken while loading pages outlive the single tile, so the release sits in the
  // destructor, which also runs when a tile fails halfway.
  explicit Transfer(Store& store) : store_(store), watch_(store, store.Current()) {}
  ~Transfer() { store_.UnlockSlots(); }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

 private:
  Store& store_;
  Store::Watch watch_;
};

// Moves the rectangle between the current object's tiles and the caller:
// `move` gets each part's first byte in its page (the tile's channel at
// `channel`) and the page's row stride; a read of a tile without page goes to
// `fillRead` with the tile's fill byte instead. A write that moves every
// channel of the page's pixels overwrites the tiles it covers whole, which
// then get new pages unfilled.
template <typename Move, typename FillRead>
int MoveTiles(Direction direction, const Geometry& g, int pixelBytes, int channel, int movedBytes, int row,
              int column, int rows, int columns, Move&& move, FillRead&& fillRead) {
  Store& store = TheStore();
  Transfer transfer(store);
  // Page rows always have the full tile width, also in tiles that the object's right edge cuts
  // off.
  const int tileStride = g.tileWidth * pixelBytes;
  return WalkTiles(g, row, column, rows, columns, [&](const TilePart& part) {
    uint8_t* page = nullptr;
    // A read leaves fill tiles without a page. A write needs a page of its own, and may skip
    // preparing the old contents only if the part covers the whole tile and every channel is
    // moved: writing one channel of three must keep the other two.
    if (direction == Direction::kRead) {
      const int16_t entry = store.TileEntry(part.tile);
      if (IsFillEntry(entry)) {
        fillRead(tmm::FillByte(entry), part);
        return 0;
      }
      // An entry that is no fill value is a page number; LoadPage makes that page resident before
      // its address is used.
      if (int rc = store.LoadPage(static_cast<uint16_t>(entry), 0, &page))
        return rc;
    } else if (int rc = store.MakeTileWritable(part.tile, &page, part.whole && movedBytes == pixelBytes)) {
      return rc;
    }
    // In a three-channel tile 128 pixels wide the row stride is 384, so channel 1 of row 2, column
    // 5 starts at 2 * 384 + 5 * 3 + 1 = 784.
    move(page + part.tileRow * tileStride + part.tileColumn * pixelBytes + channel, tileStride, part);
    return 0;
  });
}

// Fills the rectangle tile by tile; `paint` gets each part's page. A fill that
// sets every byte to one value leaves tiles that already read as that value
// alone and turns tiles it covers whole into fill entries without a page.
template <typename Paint>
int FillTiles(const Geometry& g, int row, int column, int rows, int columns, std::optional<uint8_t> uniform,
              Paint&& paint) {
  Store& store = TheStore();
  Transfer transfer(store);
  return WalkTiles(g, row, column, rows, columns, [&](const TilePart& part) {
    // Both shortcuts need one byte value for the entire tile, since a fill entry can record no
    // more than that. A pattern with differing channels always goes through a page.
    if (uniform) {
      const int16_t entry = store.TileEntry(part.tile);
      if (IsFillEntry(entry) && tmm::FillByte(entry) == *uniform)
        return 0;
      // Pixels of the tile beyond the object's edge take the value too, which no transfer can see
      // because the bounds check keeps it inside the object.
      if (part.whole) {
        store.SetTileFill(part.tile, *uniform);
        return 0;
      }
    }
    // A part of a tile is painted on a writable page, and here the page must come with its old
    // contents, because the pixels around the part stay.
    uint8_t* page = nullptr;
    if (int rc = store.MakeTileWritable(part.tile, &page))
      return rc;
    paint(page, part);
    return 0;
  });
}

uint32_t Replicate(uint8_t value) { return value * 0x01010101u; }

// Byte position of the entry's channel inside an interleaved pixel; layer
// entries (base + 4 to 7) address their own one-channel record.
int ChannelOffset(TmmHandle entry) { return entry % tmm::kGroupSize < 4 ? entry % tmm::kGroupSize : 0; }

// Moves a single channel of the current entry. The caller's pixels lie `step` bytes apart, which
// lets the same routine serve a plain row of bytes (step 1) and the mask bytes inside interleaved
// pixels (step 4 for three colours).
int OneChannel(Direction direction, uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
               int step) {
  Store& store = TheStore();
  const ObjectRecord* record = store.Record(store.Current());
  if (!record)
    return tmm::kBadHandle;
  const int pixelBytes = tmm::PixelBytes(*record);
  const int channel = ChannelOffset(store.Current());
  // Entries 0 to 3 exist in the numbering whatever the object holds, so entry 2 of a one-channel
  // object is refused here and does not reach into the neighbouring pixel.
  if (channel >= pixelBytes)
    return tmm::kBadHandle;
  const Geometry g = GeometryOf(*record);
  if (int rc = CheckBounds(g, row, column, rows, columns))
    return rc;
  // One byte per pixel is moved, so whole tiles count as overwritten only in one-channel records.
  return MoveTiles(
      direction, g, pixelBytes, channel, 1, row, column, rows, columns,
      [&](uint8_t* tile, int tileStride, const TilePart& part) {
        uint8_t* lines = buffer + part.rectRow * stride + part.rectColumn * step;
        for (int r = 0; r < part.rows; ++r) {
          if (direction == Direction::kRead)
            TmmCopyStrided(lines + r * stride, tile + r * tileStride, part.columns, step, pixelBytes);
          else
            TmmCopyStrided(tile + r * tileStride, lines + r * stride, part.columns, pixelBytes, step);
        }
      },
      [&](uint8_t value, const TilePart& part) {
        uint8_t* lines = buffer + part.rectRow * stride + part.rectColumn * step;
        for (int r = 0; r < part.rows; ++r)
          TmmFillStrided(lines + r * stride, value, part.columns, step);
      });
}

// Moves all interleaved channels of the current entry together. With maskSlot the caller's pixels
// carry one byte more, in front of the colours; that byte is skipped, neither read nor written,
// and is left to the mask's own pass.
int Pixels(Direction direction, uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
           bool maskSlot) {
  Store& store = TheStore();
  const ObjectRecord* record = store.Record(store.Current());
  if (!record || tmm::PixelBytes(*record) == 0)
    return tmm::kBadHandle;
  const int channels = tmm::PixelBytes(*record);
  const int bufferPixel = channels + (maskSlot ? 1 : 0);
  const Geometry g = GeometryOf(*record);
  if (int rc = CheckBounds(g, row, column, rows, columns))
    return rc;
  return MoveTiles(
      direction, g, channels, 0, channels, row, column, rows, columns,
      [&](uint8_t* tile, int tileStride, const TilePart& part) {
        uint8_t* pixels = buffer + part.rectRow * stride + part.rectColumn * bufferPixel;
        for (int r = 0; r < part.rows; ++r) {
          if (direction == Direction::kRead)
            TmmCopyChannels(pixels + r * stride, tile + r * tileStride, part.columns, channels, maskSlot, false);
          else
            TmmCopyChannels(tile + r * tileStride, pixels + r * stride, part.columns, channels, false, maskSlot);
        }
      },
      [&](uint8_t value, const TilePart& part) {
        // The tile's one fill byte stands for every channel, so it is repeated into a pattern
        // before the pixels are written.
        uint8_t* pixels = buffer + part.rectRow * stride + part.rectColumn * bufferPixel;
        for (int r = 0; r < part.rows; ++r)
          TmmFillPattern(pixels + r * stride, Replicate(value), part.columns, channels, maskSlot);
      });
}

int Interleaved(Direction direction, uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
                uint32_t format) {
  Store& store = TheStore();
  const TmmHandle entry = store.Current();
  const ObjectRecord* record = store.Record(entry);
  if (!record)
    return tmm::kBadHandle;
  // Without the mask the colour pass is the entire job.
  if (format == record->channels)
    return Pixels(direction, buffer, stride, row, column, rows, columns, false);
  // The mask layer is a record of its own, seven entries after the object's base, so the base
  // entry has to be the current one here. The format must name exactly the object's channels plus
  // 0x80.
  const TmmHandle mask = static_cast<TmmHandle>(entry + 7);
  if (format != (record->channels | 0x80u) || !store.Record(mask))
    return tmm::kBadHandle;
  const int maskStep = tmm::PixelBytes(*record) + 1;
  // Colours first, into bytes 1 and up of each pixel; if that fails the mask is not touched and
  // the selection has not changed yet.
  if (int rc = Pixels(direction, buffer, stride, row, column, rows, columns, true))
    return rc;
  // The mask pass uses the same buffer start, so its bytes land in front of each pixel's colours.
  // The object is selected again whether or not the pass worked, since later calls rely on the
  // current entry.
  store.Select(mask);
  const int rc = OneChannel(direction, buffer, stride, row, column, rows, columns, maskStep);
  store.Select(entry);
  return rc;
}

// Sets or clears `count` bits of a packed row from bit `first`.
void SetBitRun(uint8_t* row, int first, int count, bool set) {
  // Bit 0 is the top bit of the first byte. A run of 13 bits from bit 6 sets 2 bits of the first
  // byte (mask 0x03), one whole byte, and 3 bits of the next (mask 0xE0).
  uint8_t* at = row + first / 8;
  const int lead = first % 8;
  auto apply = [set](uint8_t* byte, uint8_t mask) { *byte = set ? *byte | mask : *byte & ~mask; };
  if (lead) {
    // The run may end inside its first byte: 3 bits from bit 10 give mask 0x3F & ~0x07 = 0x38, and
    // nothing remains for the steps below.
    const int n = std::min(count, 8 - lead);
    apply(at++, static_cast<uint8_t>((0xFF >> lead) & ~(0xFF >> (lead + n))));
    count -= n;
  }
  std::memset(at, set ? 0xFF : 0x00, count / 8);
  at += count / 8;
  // Guarded because the run may end on a byte boundary, where `at` already points past it,
  // possibly past the page.
  if (count % 8)
    apply(at, static_cast<uint8_t>(0xFF << (8 - count % 8)));
}

// The channel count is a template argument so that memcpy gets a constant size and can compile to
// a few plain moves per pixel.
template <int kChannels>
void CopyPixels(uint8_t* destination, const uint8_t* source, int pixels, int destinationStep, int sourceStep) {
  for (int i = 0; i < pixels; ++i)
    std::memcpy(destination + i * destinationStep, source + i * sourceStep, kChannels);
}

}  // namespace

int TmmReadOneChannel(uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns, int step) {
  return OneChannel(Direction::kRead, buffer, stride, row, column, rows, columns, step);
}

int TmmWriteOneChannel(const uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
                       int step) {
  // The shared routine takes a writable pointer for both directions; when writing it only copies
  // out of the buffer.
  return OneChannel(Direction::kWrite, const_cast<uint8_t*>(buffer), stride, row, column, rows, columns, step);
}

int TmmReadPixels(uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns, bool maskSlot) {
  return Pixels(Direction::kRead, buffer, stride, row, column, rows, columns, maskSlot);
}

int TmmWritePixels(const uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
                   bool maskSlot) {
  return Pixels(Direction::kWrite, const_cast<uint8_t*>(buffer), stride, row, column, rows, columns, maskSlot);
}

int TmmReadInterleaved(uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
                       uint32_t format) {
  return Interleaved(Direction::kRead, buffer, stride, row, column, rows, columns, format);
}

int TmmWriteInterleaved(const uint8_t* buffer, ptrdiff_t stride, int row, int column, int rows, int columns,
                        uint32_t format) {
  return Interleaved(Direction::kWrite, const_cast<uint8_t*>(buffer), stride, row, column, rows, columns, format);
}

int TmmFillPixels(uint32_t pattern, int row, int column, int rows, int columns, uint32_t format) {
  Store& store = TheStore();
  const ObjectRecord* record = store.Record(store.Current());
  // The format has to match the current record exactly, so the mask can be filled only while its
  // own entry is selected.
  if (!record || (format & 0xFF) != record->channels || tmm::PixelBytes(*record) == 0)
    return tmm::kBadHandle;
  // Bilevel columns are pixels, not bytes, so the bounds check and the walk are left to
  // TmmFillBits; just the low byte of the pattern matters there.
  if (record->bitsPerSample == 1)
    return TmmFillBits(static_cast<uint8_t>(pattern), row, column, rows, columns);
  const int channels = tmm::PixelBytes(*record);
  const Geometry g = GeometryOf(*record);
  if (int rc = CheckBounds(g, row, column, rows, columns))
    return rc;
  const auto first = static_cast<uint8_t>(pattern);
  // Only the channels the object has are compared. Pattern 0x00050505 is uniform for three
  // channels, so whole tiles become fill entries, but not for four, where the last channel gets 0.
  std::optional<uint8_t> uniform = first;
  for (int c = 1; c < channels; ++c)
    if (static_cast<uint8_t>(pattern >> (8 * c)) != first)
      uniform.reset();
  const int tileStride = g.tileWidth * channels;
  return FillTiles(g, row, column, rows, columns, uniform, [&](uint8_t* page, const TilePart& part) {
    uint8_t* tile = page + part.tileRow * tileStride + part.tileColumn * channels;
    for (int r = 0; r < part.rows; ++r)
      TmmFillPattern(tile + r * tileStride, pattern, part.columns, channels, false);
  });
}

int TmmFillBits(uint8_t value, int row, int column, int rows, int columns) {
  Store& store = TheStore();
  const ObjectRecord* record = store.Record(store.Current());
  if (!record)
    return tmm::kBadHandle;
  // The walk counts in bits: column, columns and tileColumn are pixels, eight to a stored byte.
  const Geometry g = GeometryOf(*record, 8);
  if (int rc = CheckBounds(g, row, column, rows, columns))
    return rc;
  // The top bit alone decides: 0x80 sets the pixels and 0x7F clears them.
  const bool set = value & 0x80;
  // Taken from the record, because the geometry's tile width is in bits while page rows are
  // stepped in bytes.
  const int tileStride = record->tileWidth;
  // A run of equal bits is a uniform byte, so bilevel fills get the same shortcuts as 8-bit ones.
  return FillTiles(g, row, column, rows, columns, static_cast<uint8_t>(set ? 0xFF : 0x00),
                   [&](uint8_t* page, const TilePart& part) {
                     for (int r = 0; r < part.rows; ++r)
                       SetBitRun(page + (part.tileRow + r) * tileStride, part.tileColumn, part.columns, set);
                   });
}

void TmmCopyStrided(uint8_t* destination, const uint8_t* source, int count, int destinationStep, int sourceStep) {
  // Only when both sides are tightly packed can the row go as one block; source and destination
  // must not overlap.
  if (destinationStep == 1 && sourceStep == 1) {
    std::memcpy(destination, source, static_cast<size_t>(count));
    return;
  }
  for (int i = 0; i < count; ++i)
    destination[i * destinationStep] = source[i * sourceStep];
}

void TmmFillStrided(uint8_t* destination, uint8_t value, int count, int step) {
  if (step == 1) {
    std::memset(destination, value, static_cast<size_t>(count));
    return;
  }
  for (int i = 0; i < count; ++i)
    destination[i * step] = value;
}

void TmmCopyChannels(uint8_t* destination, const uint8_t* source, int pixels, int channels, bool destinationLead,
                     bool sourceLead) {
  // Without a lead byte on either side the pixels are contiguous, and the row is copied in one go
  // for any channel count.
  if (!destinationLead && !sourceLead) {
    std::memcpy(destination, source, static_cast<size_t>(pixels) * channels);
    return;
  }
  const int destinationStep = channels + (destinationLead ? 1 : 0);
  const int sourceStep = channels + (sourceLead ? 1 : 0);
  // Steps over the mask byte, which stays as it is in the destination. From three-channel tiles to
  // pixels with a mask byte, source bytes 0 to 2 go to 1 to 3 and bytes 3 to 5 go to 5 to 7.
  destination += destinationLead ? 1 : 0;
  source += sourceLead ? 1 : 0;
  // Counts outside 1 to 4 copy nothing.
  switch (channels) {
    case 1: CopyPixels<1>(destination, source, pixels, destinationStep, sourceStep); break;
    case 2: CopyPixels<2>(destination, source, pixels, destinationStep, sourceStep); break;
    case 3: CopyPixels<3>(destination, source, pixels, destinationStep, sourceStep); break;
    case 4: CopyPixels<4>(destination, source, pixels, destinationStep, sourceStep); break;
  }
}

void TmmFillPattern(uint8_t* destination, uint32_t pattern, int pixels, int channels, bool destinationLead) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(pattern), static_cast<uint8_t>(pattern >> 8),
                            static_cast<uint8_t>(pattern >> 16), static_cast<uint8_t>(pattern >> 24)};
  // memset is possible only without a lead byte, since it would overwrite the mask bytes between
  // the pixels. The pattern has four bytes, so channels may not exceed 4.
  if (!destinationLead && std::all_of(bytes, bytes + channels, [&](uint8_t b) { return b == bytes[0]; })) {
    std::memset(destination, bytes[0], static_cast<size_t>(pixels) * channels);
    return;
  }
  const int step = channels + (destinationLead ? 1 : 0);
  destination += destinationLead ? 1 : 0;
  for (int i = 0; i < pixels; ++i)
    std::memcpy(destination + i * step, bytes, static_cast<size_t>(channels));
}
