/*
 * Turns records between their bytes on the line and the structs callers hold. Each record type has
 * a layout, a table of fields in line order with the struct offset of each, and LayoutOf hands out
 * the layout for a type. DecodeRecord and EncodeRecord walk that table, so the line bytes are
 * packed without gaps while the struct may have padding or members that are not sent. A new record
 * needs a field table and a LayoutOf specialization; the two walkers stay as they are.
 */
#include "camlink/CamRecords.h"

#include <cstring>

namespace camlink {
namespace {

constexpr size_t ItemSize(RecordField::Kind kind) {
  return kind == RecordField::Words ? 4 : kind == RecordField::Halves ? 2 : 1;
}

constexpr size_t FieldBytes(const RecordField& f) { return ItemSize(f.kind) * f.count; }

template <size_t N>
constexpr size_t WireSize(const RecordField (&fields)[N]) {
  size_t n = 0;
  for (const RecordField& f : fields)
    n += FieldBytes(f);
  return n;
}

// The wire size adds up the fields while the host size is the whole struct, padding included, so
// the two can differ.
template <typename Record, size_t N>
constexpr RecordLayout Layout(const RecordField (&fields)[N]) {
  return {fields, N, WireSize(fields), sizeof(Record)};
}

// Records of plain words: the same bytes on the line and in the record.
template <typename Record>
const RecordLayout& WordsLayout() {
  // Static storage is needed here: the layout refers to fields, and the caller gets a reference to
  // the layout. The division by 4 expects a struct made of 32-bit words alone.
  static constexpr RecordField fields[] = {{RecordField::Words, sizeof(Record) / 4, 0}};
  static constexpr RecordLayout layout = Layout<Record>(fields);
  return layout;
}

constexpr RecordField kMemoryInfo[] = {{RecordField::Words, 1, offsetof(CamMemoryInfo, cardState)},
                                       {RecordField::Bytes, 32, offsetof(CamMemoryInfo, text1)},
                                       {RecordField::Bytes, 32, offsetof(CamMemoryInfo, text2)},
                                       {RecordField::Words, 5, offsetof(CamMemoryInfo, words)}};
constexpr RecordField kPictureInfoTag[] = {{RecordField::Words, 5, offsetof(CamPictureInfoTag, head)},
                                           {RecordField::Bytes, 20, offsetof(CamPictureInfoTag, bytes)},
                                           {RecordField::Words, 9, offsetof(CamPictureInfoTag, tail)}};
// The name, then the two words; the zero word between them is not sent.
constexpr RecordField kFolderInfo[] = {{RecordField::Bytes, 8, offsetof(CamFolderInfo, name)},
                                       {RecordField::Words, 2, offsetof(CamFolderInfo, words)}};
// On the line, word starts at byte 12 + 8 + 6 + 40 = 66, no multiple of four, which is why struct
// offsets are listed apart from the line order.
constexpr RecordField kOpfInfo[] = {{RecordField::Bytes, 12, offsetof(CamOpfInfo, first)},
                                    {RecordField::Bytes, 8, offsetof(CamOpfInfo, second)},
                                    {RecordField::Halves, 3, offsetof(CamOpfInfo, numbers)},
                                    {RecordField::Bytes, 40, offsetof(CamOpfInfo, text)},
                                    {RecordField::Words, 1, offsetof(CamOpfInfo, word)},
                                    {RecordField::Halves, 1, offsetof(CamOpfInfo, lastNumber)}};
constexpr RecordField kColorBalance[] = {{RecordField::Bytes, 768, 0}};

constexpr RecordLayout kMemoryInfoLayout = Layout<CamMemoryInfo>(kMemoryInfo);
constexpr RecordLayout kPictureInfoTagLayout = Layout<CamPictureInfoTag>(kPictureInfoTag);
constexpr RecordLayout kFolderInfoLayout = Layout<CamFolderInfo>(kFolderInfo);
constexpr RecordLayout kOpfInfoLayout = Layout<CamOpfInfo>(kOpfInfo);
constexpr RecordLayout kColorBalanceLayout = Layout<CamColorBalance>(kColorBalance);

// Catches a wrong count at compile time: memory information must come to 4 + 32 + 32 + 5 * 4 = 88
// bytes.
static_assert(kMemoryInfoLayout.wireSize == 88 && kPictureInfoTagLayout.wireSize == 76);
static_assert(kFolderInfoLayout.wireSize == 16 && kOpfInfoLayout.wireSize == 72);

}  // namespace

template <> const RecordLayout& LayoutOf<CamMemoryInfo>() { return kMemoryInfoLayout; }
template <> const RecordLayout& LayoutOf<CamPictureInfoTag>() { return kPictureInfoTagLayout; }
template <> const RecordLayout& LayoutOf<CamFolderInfo>() { return kFolderInfoLayout; }
template <> const RecordLayout& LayoutOf<CamOpfInfo>() { return kOpfInfoLayout; }
template <> const RecordLayout& LayoutOf<CamColorBalance>() { return kColorBalanceLayout; }
template <> const RecordLayout& LayoutOf<CamFunctionTable>() { return WordsLayout<CamFunctionTable>(); }
template <> const RecordLayout& LayoutOf<CamPictureInfo>() { return WordsLayout<CamPictureInfo>(); }
template <> const RecordLayout& LayoutOf<CamWords8>() { return WordsLayout<CamWords8>(); }
template <> const RecordLayout& LayoutOf<CamWords10>() { return WordsLayout<CamWords10>(); }
template <> const RecordLayout& LayoutOf<CamWords12>() { return WordsLayout<CamWords12>(); }
template <> const RecordLayout& LayoutOf<Words2>() { return WordsLayout<Words2>(); }
template <> const RecordLayout& LayoutOf<AudioInfo>() { return WordsLayout<AudioInfo>(); }

// A short answer is no error here: bytes past n count as zero, so six bytes for two words leave
// the second word with its low half only. Bytes beyond the last field are ignored.
void DecodeRecord(const RecordLayout& layout, const uint8_t* wire, size_t n, void* record) {
  auto* out = static_cast<uint8_t*>(record);
  // Clears padding and members without a field, such as the folder record's zero word.
  std::memset(out, 0, layout.hostSize);
  size_t at = 0;
  for (size_t i = 0; i < layout.fieldCount; ++i) {
    const RecordField& f = layout.fields[i];
    const size_t size = ItemSize(f.kind);
    for (size_t k = 0; k < f.count; ++k, at += size) {
      // The first byte is the lowest: 34 12 becomes 0x1234 on a host of either byte order.
      uint32_t value = 0;
      for (size_t b = 0; b < size; ++b)
        value |= static_cast<uint32_t>(at + b < n ? wire[at + b] : 0) << (8 * b);
      uint8_t* to = out + f.hostOffset + k * size;
      if (size == 4) {
        std::memcpy(to, &value, 4);
      } else if (size == 2) {
        const uint16_t half = static_cast<uint16_t>(value);
        std::memcpy(to, &half, 2);
      } else {
        *to = static_cast<uint8_t>(value);
      }
    }
  }
}

// The reverse walk. wire must have room for layout.wireSize bytes; members without a field are
// left out.
void EncodeRecord(const RecordLayout& layout, const void* record, uint8_t* wire) {
  const auto* in = static_cast<const uint8_t*>(record);
  size_t at = 0;
  for (size_t i = 0; i < layout.fieldCount; ++i) {
    const RecordField& f = layout.fields[i];
    const size_t size = ItemSize(f.kind);
    for (size_t k = 0; k < f.count; ++k, at += size) {
      const uint8_t* from = in + f.hostOffset + k * size;
      // Right for a single byte; the wider kinds replace it below, with memcpy so that from needs
      // no alignment.
      uint32_t value = *from;
      if (size == 4) {
        std::memcpy(&value, from, 4);
      } else if (size == 2) {
        uint16_t half;
        std::memcpy(&half, from, 2);
        value = half;
      }
      for (size_t b = 0; b < size; ++b)
        wire[at + b] = static_cast<uint8_t>(value >> (8 * b));
    }
  }
}

}  // namespace camlink
