#include "fileformats/PropertyText.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "fileformats/PropertyStrings.h"
#include "platform/module/ModuleStrings.h"

namespace {

using fileformats::kOtherValueTextId;

template <typename T>
T Element(const uint8_t* values, size_t index) {
  T value;
  std::memcpy(&value, values + index * sizeof(T), sizeof(T));
  return value;
}

void AppendNumber(std::string& text, auto value) {
  char digits[32];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

// "%g": six significant digits, as printf writes it in the C locale.
void AppendReal(std::string& text, double value) {
  char digits[32];
  auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
  text.append(digits, result.ptr);
}

// "%2x": lower-case hexadecimal, padded to two places with a blank.
void AppendHexByte(std::string& text, uint8_t value) {
  char digits[2];
  auto result = std::to_chars(digits, digits + 2, value, 16);
  if (result.ptr == digits + 1)
    text += ' ';
  text.append(digits, result.ptr);
}

// Numerator and denominator.
template <typename T>
void AppendFraction(std::string& text, const uint8_t* values, size_t index) {
  AppendNumber(text, Element<T>(values, 2 * index));
  text += '/';
  AppendNumber(text, Element<T>(values, 2 * index + 1));
}

void AppendElement(std::string& text, uint16_t type, const uint8_t* values, size_t index) {
  switch (type) {
    case kTagByte:
      AppendHexByte(text, values[index]);
      break;
    case kTagShort:
      AppendNumber(text, Element<uint16_t>(values, index));
      break;
    case kTagLong:
      AppendNumber(text, Element<uint32_t>(values, index));
      break;
    case kTagRational:
      AppendFraction<uint32_t>(text, values, index);
      break;
    case kTagSByte:
      AppendNumber(text, static_cast<int>(static_cast<int8_t>(values[index])));
      break;
    case kTagSShort:
      AppendNumber(text, Element<int16_t>(values, index));
      break;
    case kTagSLong:
      AppendNumber(text, Element<int32_t>(values, index));
      break;
    case kTagSRational:
      AppendFraction<int32_t>(text, values, index);
      break;
    case kTagFloat:
      AppendReal(text, Element<float>(values, index));
      break;
    case kTagDouble:
      AppendReal(text, Element<double>(values, index));
      break;
    default:
      break;
  }
}

// The value's bytes in storage order: the buffer, or the inline value copied
// into `scratch`. Null without a value.
const uint8_t* ValueBytes(const TagEntry& entry, uint8_t (&scratch)[4]) {
  const uint8_t* data = nullptr;
  uint8_t byteValue;
  uint16_t shortValue;
  uint32_t longValue;
  if (entry.GetData(data) == kTagOk)
    return data;
  if (entry.GetByte(byteValue) == kTagOk)
    std::memcpy(scratch, &byteValue, sizeof byteValue);
  else if (entry.GetShort(shortValue) == kTagOk)
    std::memcpy(scratch, &shortValue, sizeof shortValue);
  else if (entry.GetLong(longValue) == kTagOk)
    std::memcpy(scratch, &longValue, sizeof longValue);
  else
    return nullptr;
  return scratch;
}

// Up to `length` bytes, cut at a first zero byte.
std::string_view TextOf(const uint8_t* bytes, size_t length) {
  auto* text = reinterpret_cast<const char*>(bytes);
  return {text, strnlen(text, length)};
}

std::string PlainText(const TagEntry& entry) {
  uint8_t scratch[4];
  const uint8_t* values = ValueBytes(entry, scratch);
  if (!values || entry.Count() == 0)
    return {};
  if (entry.Type() == kTagAscii || entry.Type() == kTagUndefined)
    return std::string(TextOf(values, entry.ByteSize()));
  std::string text;
  for (size_t i = 0; i < entry.Count(); ++i) {
    if (i > 0)
      text += ", ";
    AppendElement(text, entry.Type(), values, i);
  }
  return text;
}

struct NamedValue {
  uint32_t value;
  unsigned textId;
};

// A property whose single SHORT (or UNDEFINED) values have names.
struct NamedProperty {
  PropertyKey key;
  uint16_t type;
  std::span<const NamedValue> values;
};

constexpr NamedValue kCompression[] = {{1, 7101}, {2, 7102}, {3, 7103}, {4, 7104},
                                       {5, 7105}, {6, 7106}, {32773, 7107}};
constexpr NamedValue kOrientation[] = {{1, 7112}, {2, 7113}, {3, 7114}, {4, 7115},
                                       {5, 7116}, {6, 7117}, {7, 7118}, {8, 7119}};
constexpr NamedValue kResolutionUnit[] = {{1, 7123}, {2, 7124}, {3, 7125}};
constexpr NamedValue kMakerQuality[] = {{1, 7306}, {2, 7307}, {3, 7308}};
constexpr NamedValue kMakerMacro[] = {{0, 7310}, {1, 7311}};
constexpr NamedValue kMakerSetting[] = {{0, 7313}, {1, 7314}};
constexpr NamedValue kMeteringMode[] = {{0, 7218}, {1, 7219}, {2, 7220}, {3, 7221},
                                        {4, 7222}, {5, 7223}, {6, 7224}};
constexpr NamedValue kLightSource[] = {{0, 7228},  {1, 7229},  {2, 7230},  {3, 7231},  {17, 7232},
                                       {18, 7233}, {19, 7234}, {20, 7235}, {21, 7236}, {22, 7237}};
constexpr NamedValue kFlash[] = {{0, 7241}, {1, 7242}};
constexpr NamedValue kColorSpace[] = {{1, 7248}, {0xFFFF, 7249}};
constexpr NamedValue kFileSource[] = {{3, 7255}};

constexpr NamedProperty kNamedProperties[] = {
    {kPropCompression, kTagShort, kCompression},     {kPropOrientation, kTagShort, kOrientation},
    {kPropResolutionUnit, kTagShort, kResolutionUnit}, {kPropMakerQuality, kTagShort, kMakerQuality},
    {kPropMakerMacro, kTagShort, kMakerMacro},       {kPropMakerSetting, kTagShort, kMakerSetting},
    {kPropMeteringMode, kTagShort, kMeteringMode},   {kPropLightSource, kTagShort, kLightSource},
    {kPropFlash, kTagShort, kFlash},                 {kPropColorSpace, kTagShort, kColorSpace},
    {kPropFileSource, kTagUndefined, kFileSource},
};

constexpr PropertyKey kTextProperties[] = {kPropImageDescription, kPropMake,
                                           kPropModel,            kPropDateTimeOriginal,
                                           kPropDateTimeDigitized, kPropRelatedSoundFile};

// Picture modes 0 to 3; modes 2 and 3 are numbered series.
constexpr unsigned kPictureModeTextId = 7301;

std::string StringText(unsigned id) {
  const char* text = platform::ModuleStrings().Find(id);
  return text ? text : "";
}

unsigned NamedValueText(const NamedProperty& property, const TagEntry& entry) {
  uint32_t value;
  if (entry.Type() != property.type || entry.GetInteger(value) != kTagOk)
    return kOtherValueTextId;
  for (const NamedValue& named : property.values) {
    if (named.value == value)
      return named.textId;
  }
  return kOtherValueTextId;
}

std::string PictureModeText(const TagEntry& entry) {
  const uint8_t* values = nullptr;
  if (entry.Type() != kTagLong || entry.Count() != 3 || entry.GetData(values) != kTagOk)
    return StringText(kOtherValueTextId);
  uint32_t mode = Element<uint32_t>(values, 0);
  if (mode > 3)
    return StringText(kOtherValueTextId);
  std::string text = StringText(kPictureModeTextId + mode);
  if (mode >= 2) {
    text += ", Picture# ";
    AppendNumber(text, Element<uint32_t>(values, 1));
  }
  return text;
}

// A comment behind the Exif character code for ASCII loses the code.
std::string UserCommentText(const TagEntry& entry) {
  static constexpr char kAsciiCode[8] = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};
  const uint8_t* values = nullptr;
  uint64_t bytes = entry.ByteSize();
  if (bytes <= sizeof kAsciiCode || entry.GetData(values) != kTagOk)
    return {};
  if (std::memcmp(values, kAsciiCode, sizeof kAsciiCode) == 0)
    return std::string(TextOf(values + sizeof kAsciiCode, bytes - sizeof kAsciiCode));
  return std::string(TextOf(values, bytes));
}

std::string KnownPropertyText(const TagEntry& entry) {
  PropertyKey key = entry.Key();
  for (const NamedProperty& property : kNamedProperties) {
    if (property.key == key)
      return StringText(NamedValueText(property, entry));
  }
  for (PropertyKey textKey : kTextProperties) {
    if (textKey == key) {
      const char* text = entry.AsciiText();
      return text ? std::string(text) : StringText(kOtherValueTextId);
    }
  }
  if (key == kPropMakerPictureMode)
    return PictureModeText(entry);
  if (key == kPropUserComment)
    return UserCommentText(entry);
  return {};
}

}  // namespace

void FormatTagValue(const TagEntry& entry, TextString& out) { out.Assign(PlainText(entry).c_str()); }

void FormatTagDisplayText(const TagEntry& entry, TextString& out) {
  // The texts come with this library; a module need not install them itself.
  [[maybe_unused]] static const bool installed = fileformats::InstallPropertyStrings();
  std::string text;
  if (entry.HasValue())
    text = KnownPropertyText(entry);
  if (text.empty())
    text = PlainText(entry);
  // Cameras pad their texts with blanks ("FinePix Z1     "); the stored bytes
  // keep them, the display does not.
  if (entry.Type() == kTagAscii || entry.Type() == kTagUndefined)
    text.erase(text.find_last_not_of(' ') + 1);
  out.Assign(text.c_str());
}
