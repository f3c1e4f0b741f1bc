#pragma once
// Data, text and record transfers: reads in numbered packets with progress,
// single-packet text and record reads bounded by the caller's buffer, and
// writes split into packets.

#include <cstddef>
#include <cstdint>

#include "camlink/CamRecords.h"
#include "camlink/FunctionRef.h"

namespace camlink {

// One packet of a data read, pointing into the library's receive buffer
// until the next receive.
struct DataPacket {
  const uint8_t* data = nullptr;
  size_t n = 0;
  bool more = false;  // the camera has more data for this transfer
};

// One packet of a data read of `reg`: the first sends the read command, a
// later one acknowledges the packet before it. 0 with the packet, or 10
// (tries used up) or 20 (camera off).
int link_read_data_packets(bool first, int reg, DataPacket* packet);

// Takes each packet's data, never more than the transfer announced: 0, or a
// code that ends the read.
using DataSink = FunctionRef<int(const uint8_t* data, size_t n)>;

// Where the progress callback stands: `start` on the 0..6400 scale, moving by
// each packet's share of `total` bytes; `finishes` reports 100 at the end.
struct ProgressRun {
  uint64_t total;
  uint64_t start = 0;
  bool finishes = true;
};

inline constexpr uint64_t kProgressScale = 6400;

// Reads one transfer of `size` bytes from `reg` packet by packet: 0; 16 when
// the camera sent more or less than `size` (what fitted went to the sink);
// 19 when the callback stopped it; kInterrupted after a reconnect; or the
// failure's code.
int link_read_data(int reg, uint64_t size, const ProgressRun& progress, DataSink sink);

// The same into `destination`, which holds `size` bytes.
int link_read_data(int reg, uint8_t* destination, uint64_t size, const ProgressRun& progress);

// One packet, not interruptible, into `buffer` of `capacity` bytes: 0 with
// its size; 255 when more data follows; 15 when it held none; 16 when it
// held more than the capacity (the first `capacity` bytes are stored).
int link_read_string(int reg, uint8_t* buffer, size_t capacity, size_t* n);

// The exported text reads take no size; the system's callers pass 64 bytes.
inline constexpr size_t kCallerTextCapacity = 64;

// A text of at most capacity - 1 bytes, up to the camera's first zero, and a
// zero; a longer one is cut there and answers 16.
int link_read_text(int reg, char* text, size_t capacity);

// A record, zero-filled first; more bytes than the record's answers 16.
int link_read_record(int reg, const RecordLayout& layout, void* record);

template <typename Record>
int link_read_record(int reg, Record* record) {
  return link_read_record(reg, LayoutOf<Record>(), record);
}

// Writes `count` bytes to data register `reg`: the command packet with the
// first bytes, then data packets of at most 2048; each must be acknowledged.
int link_write_data_packets(const uint8_t* bytes, size_t count, int reg, uint8_t subtype);

// The same after the readiness check, repeated whole after a reconnect.
int link_write_data(int reg, const uint8_t* bytes, size_t count);

// A text of fewer than 32 characters, without its zero; else 2.
int link_write_string(int reg, const char* text);

int link_write_record(int reg, const RecordLayout& layout, const void* record);

}  // namespace camlink
