#include "fileformats/jpeg/JpegTables.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace jpegglue {

const int kZigzagOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

namespace {

constexpr int kMarkerDht = 0xC4;
constexpr int kMarkerDqt = 0xDB;

void AppendQuantTable(std::vector<uint8_t>& data, int number, const JQUANT_TBL& table) {
  bool wide = false;
  for (const UINT16 value : table.quantval)
    wide = wide || value > 255;
  data.push_back(static_cast<uint8_t>(number + (wide ? 16 : 0)));
  for (const int natural : kZigzagOrder) {
    const UINT16 value = table.quantval[natural];
    if (wide)
      data.push_back(static_cast<uint8_t>(value >> 8));
    data.push_back(static_cast<uint8_t>(value));
  }
}

void AppendHuffTable(std::vector<uint8_t>& data, int classByte, const JHUFF_TBL& table) {
  data.push_back(static_cast<uint8_t>(classByte));
  int symbols = 0;
  for (int length = 1; length <= 16; ++length) {
    data.push_back(table.bits[length]);
    symbols += table.bits[length];
  }
  data.insert(data.end(), table.huffval, table.huffval + std::min(symbols, 256));
}

bool WriteQuantTables(JpegEncoder& encoder, bool tablePerSegment) {
  jpeg_compress_struct& record = encoder.Record();
  std::vector<uint8_t> data;
  for (int ci = 0; ci < record.num_components; ++ci) {
    const int number = record.comp_info[ci].quant_tbl_no;
    JQUANT_TBL* table = record.quant_tbl_ptrs[number];
    if (!table || (tablePerSegment && table->sent_table))
      continue;
    AppendQuantTable(data, number, *table);
    table->sent_table = TRUE;
    if (tablePerSegment) {
      if (!encoder.WriteSegment(kMarkerDqt, data.data(), data.size()))
        return false;
      data.clear();
    }
  }
  return data.empty() || encoder.WriteSegment(kMarkerDqt, data.data(), data.size());
}

bool WriteHuffTables(JpegEncoder& encoder) {
  jpeg_compress_struct& record = encoder.Record();
  std::vector<uint8_t> data;
  bool dcWritten[NUM_HUFF_TBLS] = {};
  bool acWritten[NUM_HUFF_TBLS] = {};
  for (int ci = 0; ci < record.num_components; ++ci) {
    const int dc = record.comp_info[ci].dc_tbl_no;
    const int ac = record.comp_info[ci].ac_tbl_no;
    if (JHUFF_TBL* table = record.dc_huff_tbl_ptrs[dc]; table && !dcWritten[dc]) {
      AppendHuffTable(data, dc, *table);
      table->sent_table = TRUE;
      dcWritten[dc] = true;
    }
    if (JHUFF_TBL* table = record.ac_huff_tbl_ptrs[ac]; table && !acWritten[ac]) {
      AppendHuffTable(data, 16 + ac, *table);
      table->sent_table = TRUE;
      acWritten[ac] = true;
    }
  }
  return encoder.WriteSegment(kMarkerDht, data.data(), data.size());
}

}  // namespace

bool WriteOwnTables(JpegEncoder& encoder, bool tablePerSegment) {
  const jpeg_compress_struct& record = encoder.Record();
  if (record.num_components == 3 && !WriteQuantTables(encoder, tablePerSegment))
    return false;
  if (record.arith_code || record.progressive_mode)
    return true;
  return WriteHuffTables(encoder);
}

}  // namespace jpegglue
