/*
 * Converts between a camera-information segment and property lists. Parse copies the segment into
 * a terminated string, finds the section heads in it and has one helper per section fill two
 * lists: the block's own fields and the matching picture properties. The user area is read from
 * the raw bytes, since it may hold zeros that end the text. In the other direction BuildText makes
 * the text from the property set, with the camera information as second choice, and Build places
 * the user area at fixed distances after it. Those distances and the skips in ParseUserArea
 * describe one layout and must change together.
 */
#include "fileformats/jpeg/CameraInfoBlock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "fileformats/PropertyText.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/TextString.h"

namespace {

constexpr std::string_view kPictureHead = "[picture info]";
constexpr std::string_view kCameraHead = "[camera info]";
constexpr std::string_view kUserHead = "[user]";
constexpr std::string_view kPicLenKey = "PicLen=";

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The C library's decimal conversion without its locale and overflow:
// leading blanks, an optional sign, digits up to the first other character;
// 0 when none. The value saturates at the 32-bit range.
int32_t ParseInt(const char* text) {
  while (IsBlank(*text))
    ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+')
    ++text;
  int64_t value = 0;
  // The cap of 2^32 at each step keeps value * 10 well inside 64 bits however many digits follow.
  // It still lies past the 32-bit limits, so the clamp below decides: 99999999999 gives
  // 2147483647.
  for (; *text >= '0' && *text <= '9'; ++text)
    value = std::min<int64_t>(value * 10 + (*text - '0'), int64_t{1} << 32);
  value = negative ? -value : value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A decimal number in the C locale's form; 0 when none. A value that is not
// finite ("nan", "inf") or past the range of a double is none at all.
std::optional<double> ParseDecimal(const char* text) {
  while (IsBlank(*text))
    ++text;
  // std::from_chars accepts a minus sign but neither blanks nor a plus sign in front, so both are
  // skipped first.
  if (*text == '+')
    ++text;
  double value = 0;
  const char* end = text + std::strlen(text);
  // The fixed format reads no exponent, so 2.8e3 gives 2.8.
  const auto result = std::from_chars(text, end, value, std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range || !std::isfinite(value))
    return std::nullopt;
  return result.ec == std::errc() ? value : 0.0;
}

// The rational of a decimal with three places at most: 2.8 is 28/10, 11 is 11/1.
void DecimalRational(double x, uint32_t out[2]) {
  // Places past the third are cut off. The clamp comes before the cast because casting an
  // out-of-range double is undefined; a negative number becomes 0.
  const double scaled = std::clamp(x * 1000.0, 0.0, 4294967295.0);
  const auto v = static_cast<uint32_t>(scaled);
  // c is the largest power of ten up to 1000 that divides v, so both parts stay whole: 2.8 gives v
  // = 2800, c = 100 and 28/10; 0.25 gives v = 250, c = 10 and 25/100. Zero gives 0/1.
  const uint32_t c = v % 1000 == 0 ? 1000 : v % 100 == 0 ? 100 : v % 10 == 0 ? 10 : 1;
  out[0] = v / c;
  out[1] = 1000 / c;
}

// A value that follows `key` in `text` from `from` on; null when the key is
// not there.
const char* FindValue(std::string_view text, size_t from, std::string_view key) {
  // The search takes the first match up to the end of the text, not just up to the next head. The
  // result points into the terminated copy made by Parse, so callers may scan it with C string
  // functions.
  const size_t at = text.find(key, from);
  return at == std::string_view::npos ? nullptr : text.data() + at + key.size();
}

void SetShort(TagList& list, PropertyKey key, uint16_t type, int32_t value) {
  // Keeps the low 16 bits, so -1 is stored as 0xFFFF whichever type is given.
  const auto v = static_cast<uint16_t>(value);
  list.SetValue(key, type, 1, &v);
}

void SetLong(TagList& list, PropertyKey key, uint32_t value) { list.SetValue(key, kTagLong, 1, &value); }

void SetText(TagList& list, PropertyKey key, std::string_view text) {
  // The copy supplies the zero that a view lacks, and the count includes it: TMPL is stored with
  // count 5.
  const std::string terminated(text);
  list.SetValue(key, kTagAscii, static_cast<uint32_t>(terminated.size() + 1), terminated.c_str());
}

void SetRational(TagList& list, PropertyKey key, const uint32_t value[2]) {
  list.SetValue(key, kTagRational, 1, value);
}

void SetDouble(TagList& list, PropertyKey key, double value) { list.SetValue(key, kTagDouble, 1, &value); }

// The numeric fields of "[picture info]" and their picture properties.
void ParsePictureFields(std::string_view text, size_t from, TagList& info, TagList& pictures) {
  if (const char* v = FindValue(text, from, "TimeDate=")) {
    const int32_t seconds = ParseInt(v);
    SetLong(info, kCamInfoTimeDate, static_cast<uint32_t>(seconds));
    std::tm utc{};
    const time_t when = seconds;
    // -1 stands for no time: info keeps the number, but no DateTime is set. The time is broken
    // down as UTC, so 0 gives 1970:01:01 00:00:00.
    if (seconds != -1 && gmtime_r(&when, &utc)) {
      char date[64];
      std::snprintf(date, sizeof date, "%04d:%02d:%02d %02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                    utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
      SetText(pictures, kPropDateTime, date);
    }
  }
  if (const char* v = FindValue(text, from, "Shutter=")) {
    const int32_t n = ParseInt(v);
    SetLong(info, kCamInfoShutter, static_cast<uint32_t>(n));
    // The number counts thousandths of a second: 8 becomes 8/1000.
    const uint32_t exposure[2] = {static_cast<uint32_t>(n), 1000};
    SetRational(pictures, kPropExposureTime, exposure);
  }
  struct ShortField {
    std::string_view key;
    PropertyKey infoKey;
    PropertyKey pictureKey;  // 0 for none
  };
  static constexpr ShortField kShortFields[] = {
      {"Flash=", kCamInfoFlash, kPropFlash},
      {"Resolution=", kCamInfoResolution, kPropMakerQuality},
      {"Protect=", kCamInfoProtect, 0},
      {"ContTake=", kCamInfoContTake, 0},
      {"ColorMode=", kCamInfoColorMode, kPropMakerSetting},
      {"Macro=", kCamInfoMacro, kPropMakerMacro},
  };
  for (const ShortField& field : kShortFields) {
    const char* v = FindValue(text, from, field.key);
    if (!v)
      continue;
    const int32_t n = ParseInt(v);
    SetShort(info, field.infoKey, kTagSShort, n);
    if (field.pictureKey)
      SetShort(pictures, field.pictureKey, kTagShort, n);
  }
  if (const char* v = FindValue(text, from, "ImageSize=")) {
    const char* hyphen = std::strchr(v, '-');
    // strchr may find a hyphen in some later line, so it must lie within five characters of the
    // value's start, with at least one character before it. 640-480 gives {640, 480}, as ParseInt
    // stops at the hyphen.
    if (hyphen && hyphen > v && hyphen - v <= 5) {
      const uint16_t size[2] = {static_cast<uint16_t>(ParseInt(v)), static_cast<uint16_t>(ParseInt(hyphen + 1))};
      info.SetValue(kCamInfoImageSize, kTagShort, 2, size);
    }
  }
  uint32_t rational[2];
  const char* fNumber = FindValue(text, from, "FNumber=F");
  // A missing key and a value that is not finite both leave the properties unset, while text
  // without a number gives 0.
  if (const std::optional<double> x = fNumber ? ParseDecimal(fNumber) : std::nullopt) {
    SetDouble(info, kCamInfoFNumber, *x);
    DecimalRational(*x, rational);
    SetRational(pictures, kPropFNumber, rational);
  }
  if (const char* v = FindValue(text, from, "Zoom=x")) {
    // Only the whole part is read: x1.0 gives 1, stored as 1/1.
    const double n = ParseInt(v);
    SetDouble(info, kCamInfoZoom, n);
    DecimalRational(n, rational);
    SetRational(pictures, kPropMakerZoom, rational);
  }
}

// The text fields of "[camera info]"; true when the type marks a template.
bool ParseCameraFields(std::string_view text, size_t from, TagList& info, TagList& pictures) {
  struct TextField {
    std::string_view key;
    PropertyKey infoKey;
    PropertyKey pictureKey;
  };
  static constexpr TextField kTextFields[] = {
      {"Type=", kCamInfoType, kPropMakerType},
      {"Serial#=", kCamInfoSerial, kCamInfoSerial},
      {"Version=", kCamInfoVersion, kPropSoftware},
      {"ID=", kCamInfoId, kPropMakerId},
  };
  bool isTemplate = false;
  for (const TextField& field : kTextFields) {
    const char* v = FindValue(text, from, field.key);
    if (!v)
      continue;
    // The value ends at the line end or, in an unfinished last line, at the terminating zero. An
    // empty one sets nothing.
    const std::string_view value(v, std::min(std::strcspn(v, "\r\n"), CameraInfoBlock::kMaxValue));
    if (value.empty())
      continue;
    SetText(info, field.infoKey, value);
    SetText(pictures, field.pictureKey, value);
    isTemplate = isTemplate || (field.infoKey == kCamInfoType && value == "TMPL");
  }
  return isTemplate;
}

// The user area that starts at `at` (the length byte just after "[user]").
void ParseUserArea(const uint8_t* data, size_t size, size_t at, uint32_t position, TagList& info,
                   TagList& pictures) {
  if (at >= size)
    return;
  size_t n = data[at++];
  // One byte is skipped here and 16 below. In a block from Build, with t the size of its text, the
  // length byte lies at 34 + t, so the comment is found at 52 + t.
  if (n != 0) {
    --n;
    ++at;
  }
  // Answers whether the area, by its own length byte, still holds that many bytes. A shortfall
  // sets n to 0, so the later fields fail too. It does not compare with size, so each read below
  // must.
  const auto take = [&n, &at](size_t bytes) {
    if (n < bytes) {
      n = 0;
      return false;
    }
    n -= bytes;
    at += bytes;
    return true;
  };
  take(16);
  const size_t comment = at;
  if (take(CameraInfoBlock::kCommentSize) && comment + CameraInfoBlock::kCommentSize <= size) {
    const uint8_t* field = data + comment;
    // info keeps the whole field with its padding, while the picture property gets the trimmed
    // text. The raw span still covers all 118 bytes at their place in the stream.
    info.SetValue(kCamInfoUserComment, kTagAscii, CameraInfoBlock::kCommentSize, field);
    const size_t length = CameraInfoBlock::CommentLength(field, CameraInfoBlock::kCommentSize);
    if (length > 0) {
      SetText(pictures, kPropUserComment, std::string_view(reinterpret_cast<const char*>(field), length));
      if (TagEntry* entry = pictures.Find(kPropUserComment))
        entry->SetRawSpan(position + static_cast<uint32_t>(comment), CameraInfoBlock::kCommentSize);
    }
  }
  // Passes the five 18-byte lines Build fills with blanks and reaches the direction byte at 260 +
  // t.
  take(90);
  if (n < 2 || at + 2 > size)
    return;
  const uint8_t direction = data[at];
  const uint8_t number = data[at + 1];
  const bool special = direction >= 1 && direction <= 4;
  SetShort(info, kCamInfoSpecialMode, kTagSShort, special ? 1 : 0);
  if (!special)
    return;
  SetShort(info, kCamInfoDirection, kTagSShort, direction);
  SetShort(info, kCamInfoPictureNumber, kTagSShort, number);
  // The number precedes the direction here, the reverse of their order in the block.
  const uint32_t mode[3] = {3, number, direction};
  pictures.SetValue(kPropMakerPictureMode, kTagLong, 3, mode);
}

}  // namespace

size_t CameraInfoBlock::CommentLength(const uint8_t* field, size_t size) {
  // The size bounds the scan, so the field needs no terminator. Blanks alone give 0.
  size_t length = 0;
  while (length < size && field[length] != 0)
    ++length;
  while (length > 0 && field[length - 1] == ' ')
    --length;
  return length;
}

bool CameraInfoBlock::Parse(const uint8_t* data, size_t size, uint32_t position, Parsed& out) {
  out = Parsed{};
  // The text is read as a terminated string: a copy with a zero after it.
  std::string copy(reinterpret_cast<const char*>(data), size);
  // Without a zero byte idLength equals size and the test below refuses the block. Past that test
  // at least eight bytes follow the zero, so idLength + 1 is a valid start for the text.
  const size_t idLength = std::strlen(copy.c_str());
  if (size - idLength <= 8)
    return false;
  const std::string_view text(copy.c_str() + idLength + 1);
  const size_t picture = text.find(kPictureHead);
  if (picture == std::string_view::npos)
    return false;
  TagList* info = new (std::nothrow) TagList;
  TagList* pictures = new (std::nothrow) TagList;
  if (!info || !pictures) {
    delete info;
    delete pictures;
    return false;
  }
  const std::string_view identification(copy.c_str(), idLength);
  SetText(*pictures, kPropMake, identification.substr(0, 32));
  ParsePictureFields(text, picture, *info, *pictures);
  if (const size_t camera = text.find(kCameraHead); camera != std::string_view::npos)
    out.isTemplate = ParseCameraFields(text, camera, *info, *pictures);
  if (const size_t user = text.find(kUserHead); user != std::string_view::npos)
    ParseUserArea(data, size, idLength + 1 + user + kUserHead.size(), position, *info, *pictures);
  // The identification is added to info only after this test; added earlier, it would keep the
  // list from being empty and a block without any field would be accepted.
  if (!info->First()) {
    delete info;
    delete pictures;
    out.isTemplate = false;
    return false;
  }
  info->SetOrigin(kOriginCameraInfo);
  SetText(*info, kCamInfoIdentification, identification);
  pictures->SetOrigin(kOriginCameraInfo);
  out.cameraInfo = info;
  out.pictures = pictures;
  return true;
}

namespace {

const TagEntry* Lookup(const CameraInfoBlock::Source& source, PropertyKey key) {
  // The property set must not be null here; Build checks that before the first lookup.
  if (const TagEntry* entry = source.properties->Find(key))
    return entry;
  return source.cameraInfo ? source.cameraInfo->Find(key) : nullptr;
}

// A property's text for one line: cut at the first control character, so it
// cannot end its line early, and to the room of a value.
std::string LineValue(const TagEntry* entry) {
  if (!entry)
    return {};
  TextString text;
  FormatTagValue(*entry, text);
  std::string value(text.Text() ? text.Text() : "");
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would be cut
  // as control characters.
  const auto control = std::find_if(value.begin(), value.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  value.erase(control, value.end());
  value.resize(std::min(value.size(), CameraInfoBlock::kMaxValue));
  return value;
}

std::string OrDefault(std::string value, const char* fallback) { return value.empty() ? fallback : value; }

std::string BuildText(const CameraInfoBlock::Source& source) {
  std::string text;
  const auto line = [&text](std::string_view key, std::string_view value) {
    text.append(key).append(value).append("\r\n");
  };
  line(kPictureHead, "");
  line("TimeDate=", source.isTemplate ? "-1" : OrDefault(LineValue(Lookup(source, kCamInfoTimeDate)), "-1"));
  line("Shutter=", OrDefault(LineValue(Lookup(source, kCamInfoShutter)), "30000"));
  line("Flash=", OrDefault(LineValue(Lookup(source, kPropFlash)), "0"));
  // This is the one picture line left out when its value is unknown; the others have a default or
  // a fixed value.
  if (const std::string resolution = LineValue(Lookup(source, kPropMakerQuality)); !resolution.empty())
    line("Resolution=", resolution);
  line("Protect=", source.isTemplate ? "1" : "0");
  line("ContTake=", "0");
  line("ImageSize=", std::to_string(source.width) + "-" + std::to_string(source.height));
  line("ColorMode=", source.colour ? "1" : "2");
  line("FNumber=F11", "");
  line("Zoom=x1.0", "");
  line("Macro=0", "");
  struct CameraLine {
    std::string_view key;
    PropertyKey property;
  };
  static constexpr CameraLine kCameraLines[] = {
      {"Type=", kPropMakerType},
      {"Serial#=", kCamInfoSerial},
      {"Version=", kPropSoftware},
      {"ID=", kPropMakerId},
  };
  bool cameraHead = false;
  for (const CameraLine& camera : kCameraLines) {
    const TagEntry* entry = Lookup(source, camera.property);
    if (!entry)
      continue;
    // The head waits for the first property found, so with none of the four there is no camera
    // section. A property with empty text still gets its line.
    if (!cameraHead)
      line(kCameraHead, "");
    cameraHead = true;
    line(camera.key, LineValue(entry));
  }
  line("[diag info]", "");
  // The zeros hold six places for the picture length, so it can be written over later without
  // moving anything.
  line(kPicLenKey, std::string(CameraInfoBlock::kPicLenDigits, '0'));
  line("ThmLen=4016", "");
  // No line end follows, because ParseUserArea expects the length byte directly after the head.
  text.append(kUserHead);
  return text;
}

void Put(std::vector<uint8_t>& block, size_t at, std::string_view bytes) {
  // Neither grows the block nor checks the room: the bytes must fit between `at` and the end.
  std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

bool CameraInfoBlock::Build(const Source& source, std::vector<uint8_t>& block, size_t& picLenOffset) {
  if (!source.properties)
    return false;
  const std::string text = BuildText(source);
  const size_t t = text.size();
  // The zero fill provides the terminators and unused bytes that are not written below. A text of
  // up to 527 bytes gives the minimum size, as 527 + 481 = 1008.
  block.assign(std::max(t + kFixedSize, kMinimumSize), 0);

  std::string identification = LineValue(Lookup(source, kPropMake));
  // Cut or padded to 27 characters, so byte 27 stays zero and ends the string. Parse relies on
  // that zero to find the text.
  identification.resize(kIdentificationSize - 1, ' ');
  Put(block, 0, identification);
  char lengthLine[16];
  // The number counts the bytes from the text's start to the end mark: 34 + t + 256 = 290 + t.
  // With up to four digits the line fills bytes 28 to 33 exactly.
  std::snprintf(lengthLine, sizeof lengthLine, "%4d\r\n", static_cast<int>(t + 256));
  Put(block, 28, lengthLine);
  Put(block, 34, text);
  picLenOffset = 34 + text.find(kPicLenKey) + kPicLenKey.size();

  block[34 + t] = 0xFF;  // the user area's length byte; 17 zero bytes follow
  if (const TagEntry* comment = Lookup(source, kPropUserComment)) {
    TextString value;
    FormatTagValue(*comment, value);
    const char* chars = value.Text() ? value.Text() : "";
    // At most 117 of the field's 118 bytes are used, so a zero follows even the longest comment.
    Put(block, 52 + t, std::string_view(chars, std::min(std::strlen(chars), kCommentTextSize)));
  }
  // Sixteen blanks and a line end make 18 bytes, so five lines fill 170 + t to 259 + t.
  for (size_t i = 0; i < 5; ++i)
    Put(block, 170 + t + i * 18, "                \r\n");
  // 260 + t: special mode direction and picture number, both 0.
  Put(block, 262 + t, "      ");
  Put(block, 290 + t, "\r\n[end]\r\n");
  Put(block, 300 + t, "[file info]");
  // The area of 168 bytes runs from 313 + t to the end at 481 + t, so this number and kFixedSize
  // must change together.
  block[311 + t] = 168;  // the size of the file-information area, little-endian
  return true;
}

void CameraInfoBlock::FormatPicLen(int64_t bytes, char out[kPicLenDigits]) {
  char digits[16];
  // The clamp limits the number to six digits, so the copy leaves out just the terminating zero:
  // 1234 gives two spaces and 1234. The result is not a terminated string.
  std::snprintf(digits, sizeof digits, "%6d", static_cast<int>(std::clamp<int64_t>(bytes, 0, 999999)));
  std::memcpy(out, digits, kPicLenDigits);
}
