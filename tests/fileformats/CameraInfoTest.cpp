// The camera-information block: parsing what the cameras write, the fixed
// layout of what we write, the round trip through a JPEG file, and the user
// comment rewritten in place.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "JpegTesting.h"
#include "TempFolder.h"
#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/base/PathName.h"

using namespace jpegtest;

namespace {

// A complete [picture info] section in which each line, the head included, ends in CR LF. Tests
// append "[user]" or a [camera info] section to it, so the last line must keep its line break or
// the next head would run into the Macro value.
const char kPictureText[] =
    "[picture info]\r\nTimeDate=0\r\nShutter=125\r\nFlash=1\r\nResolution=2\r\nProtect=0\r\n"
    "ContTake=0\r\nImageSize=640-480\r\nColorMode=1\r\nFNumber=F2.8\r\nZoom=x2\r\nMacro=1\r\n";

// The user area after "[user]": length byte, 17 bytes, the comment field,
// five lines and the special mode.
Bytes UserArea(const std::string& comment, uint8_t direction = 0, uint8_t number = 0) {
  // The size is 228 bytes: the comment field starts at offset 18 (1 + 17), the direction byte sits
  // at 226 and the picture number at 227. Bytes that are not set stay zero, so a comment shorter
  // than 118 characters is followed by NULs, while a longer one is cut at the field's end.
  Bytes area(1 + 17 + 118 + 90 + 2, 0);
  area[0] = 0xFF;
  std::memcpy(area.data() + 18, comment.data(), std::min<size_t>(comment.size(), 118));
  area[18 + 118 + 90] = direction;
  area[18 + 118 + 90 + 1] = number;
  return area;
}

// Segment data as a camera lays it out.
Bytes Block(const std::string& text, const Bytes& user = {}, std::string identification = "CORVANE DIGITAL") {
  // Pads with spaces, or cuts, to exactly 27 characters. With the NUL below at offset 27 and the
  // six-character length line at 28, the text starts at offset 34, a number the position checks
  // rely on.
  identification.resize(27, ' ');
  Bytes data(identification.begin(), identification.end());
  data.push_back(0);
  char line[16];
  // The length line holds the text size plus 256, right-aligned in four places: a 200-character
  // text gives " 456" and CR LF. Exactly six characters are copied, so the text has to stay below
  // 9744 characters for the number to fit its four places.
  std::snprintf(line, sizeof line, "%4d\r\n", static_cast<int>(text.size() + 256));
  data.insert(data.end(), line, line + 6);
  data.insert(data.end(), text.begin(), text.end());
  data.insert(data.end(), user.begin(), user.end());
  return data;
}

// Owns the two lists that a parse hands out as raw pointers, so a test that stops at a failed
// ASSERT still frees them.
struct ParsedLists {
  std::unique_ptr<TagList> info;
  std::unique_ptr<TagList> pictures;
  bool isTemplate = false;
  bool parsed = false;
};

// The position is the place in the file where the segment data is taken to start. It matters only
// for the raw spans recorded with entries, so most tests leave it at its default. Both pointers
// are taken over whatever Parse returned, which lets callers check that a refused block gave no
// list.
ParsedLists Parse(const Bytes& data, uint32_t position = 1000) {
  CameraInfoBlock::Parsed out;
  ParsedLists lists;
  lists.parsed = CameraInfoBlock::Parse(data.data(), data.size(), position, out);
  lists.info.reset(out.cameraInfo);
  lists.pictures.reset(out.pictures);
  lists.isTemplate = out.isTemplate;
  return lists;
}

uint32_t Integer(const TagList& list, PropertyKey key) {
  const TagEntry* entry = list.Find(key);
  // A recognisable value that comes back when the entry is missing or is no integer. The helper
  // returns a value, so it can use EXPECT but not ASSERT: the failure is recorded, the test goes
  // on, and the caller's own comparison fails as well.
  uint32_t value = 0xDEADBEEF;
  EXPECT_NE(nullptr, entry) << std::hex << key;
  if (entry) {
    EXPECT_EQ(kTagOk, entry->GetInteger(value)) << std::hex << key;
  }
  return value;
}

std::string Text(const TagList& list, PropertyKey key) {
  const TagEntry* entry = list.Find(key);
  return entry && entry->AsciiText() ? entry->AsciiText() : "<none>";
}

// Returns a pointer to two numbers, numerator first, or null when the entry is missing. It points
// into the entry's own data, so it must not be used after the list is gone. Tests that index it
// directly rely on the entry being present.
const uint32_t* Rational(const TagList& list, PropertyKey key) {
  const TagEntry* entry = list.Find(key);
  const uint8_t* data = nullptr;
  if (!entry || entry->GetData(data) != kTagOk)
    return nullptr;
  return reinterpret_cast<const uint32_t*>(data);
}

double Double(const TagList& list, PropertyKey key) {
  const TagEntry* entry = list.Find(key);
  const uint8_t* data = nullptr;
  // Stays -1 when the entry is missing, a value that none of the expected numbers equals. The
  // bytes are copied out instead of being read through a cast pointer, so the data need not be
  // aligned for a double.
  double value = -1;
  if (entry && entry->GetData(data) == kTagOk)
    std::memcpy(&value, data, sizeof value);
  return value;
}

// A small property list for the writing tests; the caller gets ownership. The counts of the text
// entries include the closing NUL, so "CORVANE" has 8 and "LM10" has 5. Exposure time, quality and
// date are left out on purpose of the list's contents, which is why the read-back test sees what
// Build writes without them.
TagList* CameraProperties() {
  auto* list = new TagList;
  list->SetOrigin(kOriginCameraInfo);
  list->SetValue(kPropMake, kTagAscii, 8, "CORVANE");
  const uint16_t flash = 1;
  list->SetValue(kPropFlash, kTagShort, 1, &flash);
  list->SetValue(kPropMakerType, kTagAscii, 5, "LM10");
  list->SetValue(kPropSoftware, kTagAscii, 5, "v1.2");
  list->SetValue(kPropUserComment, kTagAscii, 6, "Hello");
  return list;
}


}  // namespace

TEST(CameraInfoTest, ReadsThePictureFieldsAndTheirProperties) {
  // The same fields are checked twice: in the info list, which keeps values close to how the
  // camera wrote them, and in the pictures list, which holds them as general properties.
  // Shutter=125 is thus the integer 125 in the first and the fraction 125/1000 in the second.
  const ParsedLists lists = Parse(Block(std::string(kPictureText) + "[user]", UserArea("")));
  ASSERT_TRUE(lists.parsed);
  const TagList& info = *lists.info;
  const TagList& pictures = *lists.pictures;
  EXPECT_EQ(kOriginCameraInfo, info.GetOrigin());
  EXPECT_EQ(kOriginCameraInfo, pictures.GetOrigin());
  EXPECT_EQ(0u, Integer(info, kCamInfoTimeDate));
  EXPECT_EQ("1970:01:01 00:00:00", Text(pictures, kPropDateTime));
  EXPECT_EQ(125u, Integer(info, kCamInfoShutter));
  ASSERT_NE(nullptr, Rational(pictures, kPropExposureTime));
  EXPECT_EQ(125u, Rational(pictures, kPropExposureTime)[0]);
  EXPECT_EQ(1000u, Rational(pictures, kPropExposureTime)[1]);
  EXPECT_EQ(1u, Integer(pictures, kPropFlash));
  EXPECT_EQ(2u, Integer(pictures, kPropMakerQuality));
  // The type is checked as well as the presence, since this field is stored as a signed short and
  // not as a long.
  EXPECT_EQ(kTagSShort, info.Find(kCamInfoProtect)->Type());
  const uint8_t* size = nullptr;
  ASSERT_EQ(kTagOk, info.Find(kCamInfoImageSize)->GetData(size));
  EXPECT_EQ(640, reinterpret_cast<const uint16_t*>(size)[0]);
  EXPECT_EQ(480, reinterpret_cast<const uint16_t*>(size)[1]);
  EXPECT_DOUBLE_EQ(2.8, Double(info, kCamInfoFNumber));
  // The same F2.8 is kept as the double 2.8 in the info list and as the fraction 28/10 here, while
  // x2 becomes 2/1. Both prefixes, F and x, are dropped before the number is read.
  EXPECT_EQ(28u, Rational(pictures, kPropFNumber)[0]);
  EXPECT_EQ(10u, Rational(pictures, kPropFNumber)[1]);
  EXPECT_DOUBLE_EQ(2.0, Double(info, kCamInfoZoom));
  EXPECT_EQ(2u, Rational(pictures, kPropMakerZoom)[0]);
  EXPECT_EQ(1u, Rational(pictures, kPropMakerZoom)[1]);
  EXPECT_EQ(1u, Integer(pictures, kPropMakerMacro));
  // The identification keeps its padding: 15 characters and 12 spaces make up the 27 of the field,
  // and neither list trims them.
  EXPECT_EQ("CORVANE DIGITAL            ", Text(pictures, kPropMake));
  EXPECT_EQ("CORVANE DIGITAL            ", Text(info, kCamInfoIdentification));
  EXPECT_FALSE(lists.isTemplate);
}

// A value that cannot be used drops its own entry and leaves the rest of the block readable. The
// texts that test a dropped field also carry Flash=0, because a picture head without a known key
// would make the whole block fail and hide what is being tested. TimeDate=-1 differs: the raw
// number is kept and just the date derived from it is left out.
TEST(CameraInfoTest, OddValuesAddOnlyWhatTheyHold) {
  struct Case {
    const char* name;
    std::string text;
    PropertyKey key;     // in the camera-information list
    bool present;
    PropertyKey picture; // 0: not looked at
    bool picturePresent;
  } const cases[] = {
      {"TimeDate -1 gives no date", "[picture info]\r\nTimeDate=-1\r\n", kCamInfoTimeDate, true, kPropDateTime, false},
      {"six characters before the hyphen", "[picture info]\r\nFlash=0\r\nImageSize=123456-480\r\n", kCamInfoImageSize, false, 0, false},
      {"no hyphen", "[picture info]\r\nFlash=0\r\nImageSize=640x480\r\n", kCamInfoImageSize, false, 0, false},
      {"hyphen first", "[picture info]\r\nFlash=0\r\nImageSize=-480\r\n", kCamInfoImageSize, false, 0, false},
      {"empty type", "[picture info]\r\nFlash=0\r\n[camera info]\r\nType=\r\n", kCamInfoType, false, kPropMakerType, false},
      {"camera field without its head", "[picture info]\r\nFlash=0\r\nType=LM10\r\n", kCamInfoType, false, kPropMakerType, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedLists lists = Parse(Block(c.text));
    ASSERT_TRUE(lists.parsed);
    EXPECT_EQ(c.present, lists.info->Find(c.key) != nullptr);
    // A key of 0 means the case says nothing about the pictures list, so no lookup is made.
    if (c.picture) {
      EXPECT_EQ(c.picturePresent, lists.pictures->Find(c.picture) != nullptr);
    }
  }
}

// Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
// and text without digits gives 0. Too large a number is held at 0x7FFFFFFF instead of wrapping
// round. The result is compared as unsigned, so -3 appears as 0xFFFFFFFD.
TEST(CameraInfoTest, NumbersAreReadLikeTheCLibraryWithoutOverflow) {
  struct Case {
    const char* value;
    uint32_t shutter;
  } const cases[] = {{" 42xyz", 42}, {"+7", 7}, {"-3", 0xFFFFFFFD}, {"abc", 0}, {"99999999999999", 0x7FFFFFFF}};
  for (const Case& c : cases) {
    const ParsedLists lists = Parse(Block(std::string("[picture info]\r\nShutter=") + c.value + "\r\n"));
    ASSERT_TRUE(lists.parsed);
    EXPECT_EQ(c.shutter, Integer(*lists.info, kCamInfoShutter)) << c.value;
  }
}

// What counts is the number that results, not how it is spelled: a 1 followed by 400 zeros is too
// large for a double and is left out like "inf". An exponent is not read, so "1e999" stops at the
// e and gives 1, and "abc" gives a present 0. The entry must be missing from both lists or present
// in both, since a fraction cannot be formed from a number that is not finite.
TEST(CameraInfoTest, NonFiniteFNumberReadsAsAbsent) {
  struct Case {
    std::string value;
    bool present;
    double number;
  } const cases[] = {
      {"nan", false, 0},      {"NAN", false, 0},      {"-nan", false, 0},      {"nan(123)", false, 0},
      {"inf", false, 0},      {"-inf", false, 0},     {"infinity", false, 0},  {"1" + std::string(400, '0'), false, 0},
      {"2.8", true, 2.8},     {"abc", true, 0},       {"1e999", true, 1},      {"99999999", true, 99999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const ParsedLists lists = Parse(Block("[picture info]\r\nFlash=0\r\nFNumber=F" + c.value + "\r\n"));
    ASSERT_TRUE(lists.parsed);
    EXPECT_EQ(c.present, lists.info->Find(kCamInfoFNumber) != nullptr);
    EXPECT_EQ(c.present, lists.pictures->Find(kPropFNumber) != nullptr);
    if (c.present) {
      EXPECT_DOUBLE_EQ(c.number, Double(*lists.info, kCamInfoFNumber));
    }
  }
}

TEST(CameraInfoTest, CameraFieldsAndTheTemplateMark) {
  // The type TMPL is what sets the template mark. The serial number given here has 35 characters,
  // so it also shows the cut to 31, and it is filed under the same key in both lists. The text
  // ends at "[user]" with no user area behind it, which must not make the parse fail.
  const std::string text = std::string(kPictureText) +
                           "[camera info]\r\nType=TMPL\r\nSerial#=A1234567890123456789012345678901234\r\n"
                           "Version=v2.0\r\nID=XY\r\n[user]";
  const ParsedLists lists = Parse(Block(text));
  ASSERT_TRUE(lists.parsed);
  EXPECT_TRUE(lists.isTemplate);
  EXPECT_EQ("TMPL", Text(*lists.pictures, kPropMakerType));
  EXPECT_EQ("A123456789012345678901234567890", Text(*lists.info, kCamInfoSerial));  // 31 characters
  EXPECT_EQ(Text(*lists.info, kCamInfoSerial), Text(*lists.pictures, kCamInfoSerial));
  EXPECT_EQ("v2.0", Text(*lists.pictures, kPropSoftware));
  EXPECT_EQ("XY", Text(*lists.pictures, kPropMakerId));
}

TEST(CameraInfoTest, UserAreaGivesCommentAndSpecialMode) {
  const std::string text = std::string(kPictureText) + "[user]";
  const Bytes data = Block(text, UserArea("Holiday", 2, 5));
  const ParsedLists lists = Parse(data, 1000);
  ASSERT_TRUE(lists.parsed);
  EXPECT_EQ("Holiday", Text(*lists.pictures, kPropUserComment));
  uint32_t position = 0;
  uint32_t length = 0;
  lists.pictures->Find(kPropUserComment)->GetRawSpan(position, length);
  // The span is a position in the file, not in the block: 1000 for the segment data, 34 for the
  // identification and length line, the text, then 18 bytes of user area before the comment.
  // Rewriting a comment in place writes at this position, so an error here would damage
  // neighbouring bytes.
  EXPECT_EQ(1000u + 34 + text.size() + 18, position);
  // The span and the raw entry cover the whole 118-byte field, although the comment text ends at
  // the first NUL after "Holiday". A longer comment can therefore replace it later.
  EXPECT_EQ(118u, length);
  EXPECT_EQ(118u, lists.info->Find(kCamInfoUserComment)->Count());
  EXPECT_EQ(1u, Integer(*lists.info, kCamInfoSpecialMode));
  EXPECT_EQ(2u, Integer(*lists.info, kCamInfoDirection));
  EXPECT_EQ(5u, Integer(*lists.info, kCamInfoPictureNumber));
  const uint8_t* mode = nullptr;
  ASSERT_EQ(kTagOk, lists.pictures->Find(kPropMakerPictureMode)->GetData(mode));
  // The order differs from the bytes in the block: the picture number 5 comes before the direction
  // 2, although the direction is stored first.
  const uint32_t expected[3] = {3, 5, 2};
  EXPECT_EQ(0, std::memcmp(expected, mode, sizeof expected));

  // A field of spaces is kept raw but gives no comment; a direction outside
  // 1..4 gives special mode 0 only.
  const ParsedLists blank = Parse(Block(text, UserArea(std::string(118, ' '), 7, 5)));
  EXPECT_NE(nullptr, blank.info->Find(kCamInfoUserComment));
  EXPECT_EQ(nullptr, blank.pictures->Find(kPropUserComment));
  EXPECT_EQ(0u, Integer(*blank.info, kCamInfoSpecialMode));
  EXPECT_EQ(nullptr, blank.info->Find(kCamInfoDirection));
}

TEST(CameraInfoTest, FieldsPastTheSegmentAreNotRead) {
  const std::string text = std::string(kPictureText) + "[user]";
  // Tries each length of the user area from nothing to the full 228 bytes. The comment appears
  // once its whole field is there, from 136 bytes on (18 + 118), and not in part before that. The
  // special mode needs the last two bytes, so it appears only at 228.
  for (size_t cut = 0; cut <= UserArea("x").size(); ++cut) {
    Bytes user = UserArea("Holiday", 2, 5);
    user.resize(cut);
    const ParsedLists lists = Parse(Block(text, user));
    ASSERT_TRUE(lists.parsed);
    EXPECT_EQ(cut >= 18 + 118, lists.pictures->Find(kPropUserComment) != nullptr) << cut;
    EXPECT_EQ(cut >= UserArea("x").size(), lists.info->Find(kCamInfoSpecialMode) != nullptr) << cut;
  }
}

// Parse refuses these blocks and hands out no info list. The third is too short to reach the text
// at offset 34, and the fourth has no NUL to close its identification. The second has the right
// head but no key that is known, so there is nothing to keep.
TEST(CameraInfoTest, BlocksWithoutUsableFieldsAreLeftOut) {
  struct Case {
    const char* name;
    Bytes data;
  } const cases[] = {
      {"no picture head", Block("[camera info]\r\nType=LM10\r\n")},
      {"head without keys", Block("[picture info]\r\nNothing=1\r\n")},
      {"identification only", Bytes{'C', 'O', 'R', 'V', 0, 1, 2, 3, 4, 5, 6, 7}},
      {"identification without end", Bytes(40, 'A')},
  };
  for (const Case& c : cases) {
    const ParsedLists lists = Parse(c.data);
    EXPECT_FALSE(lists.parsed) << c.name;
    EXPECT_EQ(nullptr, lists.info) << c.name;
  }
}

TEST(CameraInfoTest, BuiltBlockKeepsItsFixedLayoutWhateverThePropertiesHold) {
  std::unique_ptr<TagList> properties(CameraProperties());
  // The type holds line breaks, a second PicLen and a second [user] head. Copied as it stands, it
  // would add lines to the text and move the place where a reader looks for the user area.
  const std::string hostile = "Evil\r\nPicLen=123\r\n[user]" + std::string(200, 'x');
  properties->SetValue(kPropMakerType, kTagAscii, static_cast<uint32_t>(hostile.size() + 1), hostile.c_str());
  const std::string longMake(100, 'M');
  properties->SetValue(kPropMake, kTagAscii, static_cast<uint32_t>(longMake.size() + 1), longMake.c_str());
  const std::string longComment(300, 'c');
  properties->SetValue(kPropUserComment, kTagAscii, static_cast<uint32_t>(longComment.size() + 1),
                       longComment.c_str());
  CameraInfoBlock::Source source;
  source.properties = properties.get();
  source.width = 640;
  source.height = 480;
  Bytes block;
  size_t picLen = 0;
  ASSERT_TRUE(CameraInfoBlock::Build(source, block, picLen));
  // Overlong properties must not make the block grow: the type, the make and the comment are each
  // cut to their own room.
  EXPECT_EQ(CameraInfoBlock::kMinimumSize, block.size());
  EXPECT_EQ(std::string(27, 'M'), std::string(block.begin(), block.begin() + 27));
  EXPECT_EQ(0, block[27]);
  // Takes the text length from the block's own length line, less the 256 that is added there. The
  // checks below count from this length, so they also prove that the line is right.
  const int textLength = std::stoi(std::string(block.begin() + 28, block.begin() + 32)) - 256;
  const std::string text(block.begin() + 34, block.begin() + 34 + textLength);
  EXPECT_EQ(0, text.rfind("[picture info]\r\n", 0));
  // The first [user] found must be the one that ends the text, which shows that the one inside the
  // type did not get through. The PicLen check below works the same way: the first and the last
  // match are the same place.
  EXPECT_EQ(text.size() - 6, text.find("[user]"));
  EXPECT_NE(std::string::npos, text.find("\r\nType=Evil\r\n"));
  EXPECT_EQ(text.find("PicLen="), text.rfind("PicLen="));
  // Build returns in picLen the offset, within the block, of six digit places that still hold
  // zeros. The offset has to be exact, since a number put there must replace these six characters
  // and nothing else.
  EXPECT_EQ("000000", std::string(block.begin() + static_cast<long>(picLen), block.begin() + static_cast<long>(picLen) + 6));
  const size_t t = text.size();
  EXPECT_EQ(0xFF, block[34 + t]);
  // The field starts at 34 + 18 = 52 past the text length. Of its 118 bytes at most 117 hold the
  // comment, so the last one stays NUL and a reader finds an end even for a comment of 300
  // characters.
  EXPECT_EQ(std::string(117, 'c'), std::string(block.begin() + 52 + t, block.begin() + 52 + t + 117));
  EXPECT_EQ(0, block[52 + t + 117]);
  EXPECT_EQ("\r\n[end]\r\n", std::string(block.begin() + 290 + t, block.begin() + 299 + t));
  EXPECT_EQ("[file info]", std::string(block.begin() + 300 + t, block.begin() + 311 + t));
  EXPECT_EQ(168, block[311 + t]);
  EXPECT_EQ(0, block[312 + t]);
}

TEST(CameraInfoTest, BuiltBlockReadsBackAsItWasWritten) {
  std::unique_ptr<TagList> properties(CameraProperties());
  std::unique_ptr<TagList> cameraInfo(new TagList);
  // One day in seconds, so the date read back is 1970:01:02.
  const uint32_t time = 86400;
  cameraInfo->SetValue(kCamInfoTimeDate, kTagLong, 1, &time);
  for (const bool isTemplate : {false, true}) {
    CameraInfoBlock::Source source;
    source.properties = properties.get();
    source.cameraInfo = cameraInfo.get();
    source.width = 640;
    source.height = 480;
    source.colour = false;
    source.isTemplate = isTemplate;
    Bytes block;
    size_t picLen = 0;
    ASSERT_TRUE(CameraInfoBlock::Build(source, block, picLen));
    const ParsedLists lists = Parse(block);
    ASSERT_TRUE(lists.parsed);
    // A template gets TimeDate=-1 even though the source holds a time; it reads back as 0xFFFFFFFF
    // and gives no date. It is also marked as protected.
    EXPECT_EQ(isTemplate ? 0xFFFFFFFFu : 86400u, Integer(*lists.info, kCamInfoTimeDate));
    EXPECT_EQ(isTemplate ? "<none>" : "1970:01:02 00:00:00", Text(*lists.pictures, kPropDateTime));
    EXPECT_EQ(isTemplate ? 1u : 0u, Integer(*lists.info, kCamInfoProtect));
    // Neither source list holds a shutter or an exposure time, and the block then carries 30000.
    // Quality is missing too, but that line gives no entry at all on reading. ColorMode is 2
    // because the source says the picture is not in colour.
    EXPECT_EQ(30000u, Integer(*lists.info, kCamInfoShutter));
    EXPECT_EQ(1u, Integer(*lists.pictures, kPropFlash));
    EXPECT_EQ(nullptr, lists.info->Find(kCamInfoResolution));
    EXPECT_EQ(2u, Integer(*lists.info, kCamInfoColorMode));
    EXPECT_EQ("LM10", Text(*lists.pictures, kPropMakerType));
    EXPECT_EQ("v1.2", Text(*lists.pictures, kPropSoftware));
    EXPECT_EQ("Hello", Text(*lists.pictures, kPropUserComment));
    EXPECT_EQ("CORVANE                    ", Text(*lists.pictures, kPropMake));
    EXPECT_EQ(0u, Integer(*lists.info, kCamInfoSpecialMode));
  }
  // A source with nothing set has no properties to write, so Build returns false.
  CameraInfoBlock::Source none;
  Bytes block;
  size_t picLen = 0;
  EXPECT_FALSE(CameraInfoBlock::Build(none, block, picLen));
}

// The number is right-aligned with spaces in exactly six characters. Larger values are held at
// 999999 and negative ones become 0, because a seventh digit or a sign would overwrite what
// follows in the block. No NUL is written, hence the explicit length when the string is made.
TEST(CameraInfoTest, PicLenHoldsAtMostSixDigits) {
  struct Case {
    int64_t bytes;
    const char* text;
  } const cases[] = {{0, "     0"}, {123, "   123"}, {999999, "999999"}, {1000000, "999999"}, {-5, "     0"}};
  for (const Case& c : cases) {
    char out[6];
    CameraInfoBlock::FormatPicLen(c.bytes, out);
    EXPECT_EQ(c.text, std::string(out, 6)) << c.bytes;
  }
}

TEST(CameraInfoTest, JpegFileWithTheBlockReadsAsCameraFile) {
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& writer = static_cast<SDXJPEGImageDocFile&>(*object);
  writer.SetPropertySet(CameraProperties());
  auto image = MakeImage(kImageRgb, 64, 48);
  const Bytes bytes = WriteThrough(writer, *image);
  auto file = JpegOver(bytes);
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  EXPECT_EQ(kFileFormatJpeg, file->GetFormatId());
  EXPECT_EQ(SDXJPEGImageDocFile::kSubformatCameraInfo, file->GetSubformat());
  ASSERT_NE(nullptr, file->GetMetadataSet());
  // For a camera file the general metadata set is the camera-information list itself, not a copy
  // of it.
  EXPECT_EQ(file->GetCameraInfoList(), file->GetMetadataSet());
  const uint8_t* size = nullptr;
  // The properties handed to the writer hold no size, so 64 and 48 come from the picture being
  // written.
  ASSERT_EQ(kTagOk, file->GetCameraInfoList()->Find(kCamInfoImageSize)->GetData(size));
  EXPECT_EQ(64, reinterpret_cast<const uint16_t*>(size)[0]);
  EXPECT_EQ(48, reinterpret_cast<const uint16_t*>(size)[1]);
  EXPECT_EQ("LM10", Text(*file->GetPropertySet(), kPropMakerType));
  EXPECT_EQ(kOriginCameraInfo, file->GetPropertySet()->GetOrigin());
  // A copy carries the lists.
  std::unique_ptr<SDXDocumentFile> copy(file->Clone());
  auto& clone = static_cast<SDXJPEGImageDocFile&>(*copy);
  ASSERT_NE(nullptr, clone.GetCameraInfoList());
  // The clone must have a list of its own; with a shared pointer, the two objects would depend on
  // each other's lifetime.
  EXPECT_NE(file->GetCameraInfoList(), clone.GetCameraInfoList());
  EXPECT_EQ("Hello", Text(*clone.GetPropertySet(), kPropUserComment));
}

TEST(CameraInfoTest, ShortApp12SegmentIsSkipped) {
  auto image = MakeImage(kImageRgb, 64, 48);
  const Bytes plain = Encode(*image);
  Bytes bytes(plain.begin(), plain.begin() + 2);
  // An APP12 segment of length 9: two length bytes and the seven characters "[pictur", too few for
  // a block. The length is true, so the reader can step over the segment. It goes in right after
  // the two bytes of the start marker, ahead of the segments of the plain file.
  const Bytes app12 = {0xFF, 0xEC, 0x00, 0x09, '[', 'p', 'i', 'c', 't', 'u', 'r'};
  bytes.insert(bytes.end(), app12.begin(), app12.end());
  bytes.insert(bytes.end(), plain.begin() + 2, plain.end());
  auto file = JpegOver(bytes);
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  EXPECT_EQ(nullptr, file->GetPropertySet());
  EXPECT_EQ(SDXJPEGImageDocFile::kSubformatPlain, file->GetSubformat());
  auto target = MakeImage(kImageRgb, 64, 48);
  EXPECT_EQ(kStatusOk, file->ReadImage(*target, nullptr));
}

TEST(CameraInfoTest, ThumbnailReadLeavesThePicturesOwnInformation) {
  std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
  auto& writer = static_cast<SDXJPEGImageDocFile&>(*object);
  writer.SetPropertySet(CameraProperties());
  // The thumbnail differs from the picture in size and kind, grey 40 x 30 against RGB 64 x 48, so
  // any value that leaked from one to the other would show in the checks below.
  writer.SetThumbnail(MakeImage(kImageGrey, 40, 30).release());
  auto image = MakeImage(kImageRgb, 64, 48);
  auto file = JpegOver(WriteThrough(writer, *image));
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  // Kept as a pointer so that the later check proves the list was not replaced during the
  // thumbnail read, which a comparison of contents would not show.
  const TagList* properties = file->GetPropertySet();
  int16_t x = 0;
  int16_t y = 0;
  file->GetResolution(1, x, y);
  ASSERT_EQ(kStatusOk, file->ReadThumbnail()) << file->GetLastError();
  EXPECT_EQ(kImageGrey, file->GetThumbnail()->Type());
  EXPECT_EQ(40, file->GetThumbnail()->Width());
  EXPECT_EQ(64, file->GetWidth());
  EXPECT_EQ(48, file->GetHeight());
  EXPECT_EQ(kImageRgb, file->GetColorKind());
  int16_t x2 = 0;
  int16_t y2 = 0;
  file->GetResolution(1, x2, y2);
  EXPECT_EQ(x, x2);
  EXPECT_EQ(properties, file->GetPropertySet());
  EXPECT_EQ(kFileFormatJpeg, file->GetFormatId());
  EXPECT_EQ(SDXJPEGImageDocFile::kSubformatCameraInfo, file->GetSubformat());
}

// Callers fall back to a reduced picture on kImageErrorNoThumbnail without
// reporting a fault.
TEST(CameraInfoTest, FileWithoutThumbnailSaysSoAndKeepsItsSize) {
  auto image = MakeImage(kImageRgb, 64, 48);
  auto file = JpegOver(Encode(*image));
  ASSERT_EQ(kStatusOk, file->ReadInfo(nullptr));
  EXPECT_EQ(kStatusWrongType, file->ReadThumbnail());
  EXPECT_EQ(kImageErrorNoThumbnail, file->GetLastError());
  EXPECT_EQ(nullptr, file->GetThumbnail());
  // The failed attempt is remembered, so a caller can tell a file without a thumbnail from one
  // that has not been asked yet.
  EXPECT_TRUE(file->WasThumbnailTried());
  EXPECT_EQ(64, file->GetWidth());
}

TEST(CameraInfoTest, LyingThumbnailGivesAnErrorNotAPicture) {
  // A JFXX segment whose thumbnail is no JPEG, one that claims a huge size.
  auto image = MakeImage(kImageRgb, 64, 48);
  const Bytes plain = Encode(*image);
  auto withJfxx = [&plain](const Bytes& thumbnail) {
    Bytes bytes(plain.begin(), plain.begin() + 2);
    // The segment length counts its own two bytes, the six of "JFXX", NUL and the code 0x10 for a
    // JPEG thumbnail, and the data, but not the marker. It is stored high byte first and must fit
    // in 16 bits.
    const size_t length = 2 + 6 + thumbnail.size();
    const Bytes head = {0xFF, 0xE0, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
                        'J', 'F', 'X', 'X', 0, 0x10};
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), thumbnail.begin(), thumbnail.end());
    bytes.insert(bytes.end(), plain.begin() + 2, plain.end());
    return bytes;
  };
  auto big = MakeImage(kImageGrey, 8, 8);
  Bytes huge = Encode(*big, [](SDXJPEGImageDocFile& f) { f.SetWriteJfifHeader(0); });
  // In a frame header the height follows the marker (2 bytes), the length (2) and the precision
  // (1), so its high byte is at offset 5. The low byte stays 8, which makes the claimed height
  // 0x7F08, or 32520, for data that holds 8 rows. The assertion on the marker guards against
  // patching another segment.
  const size_t sof = Segments(huge)[1].offset;  // DQT, then SOF0
  ASSERT_EQ(0xC0, huge[sof + 1]);
  huge[sof + 5] = 0x7F;  // 32767 high
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t error;
  } const cases[] = {
      {"not a JPEG", withJfxx(Bytes(20, 0x55)), 4},
      {"huge thumbnail", withJfxx(huge), 8},
      {"thumbnail cut off", withJfxx(Bytes(huge.begin(), huge.begin() + 4)), 4},
  };
  for (const Case& c : cases) {
    auto file = JpegOver(c.bytes);
    // ReadThumbnail is called without ReadInfo before it, so it has to find the segment by itself.
    // The status is the same in the three cases and the error number tells them apart: the false
    // size has its own, while unreadable and cut-off data share one.
    EXPECT_EQ(kStatusWrongType, file->ReadThumbnail()) << c.name;
    EXPECT_EQ(c.error, file->GetLastError()) << c.name;
    EXPECT_EQ(nullptr, file->GetThumbnail()) << c.name;
  }
}

TEST(CameraInfoTest, UserCommentIsRewrittenInPlace) {
  TempFolder folder;
  const std::string path = folder / "camera.jpg";
  {
    std::unique_ptr<SDXDocumentFile> object(SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile());
    auto& writer = static_cast<SDXJPEGImageDocFile&>(*object);
    writer.SetPropertySet(CameraProperties());
    DiskFile disk{PathName(path.c_str())};
    ASSERT_TRUE(writer.SetFile(&disk));
    auto image = MakeImage(kImageRgb, 64, 48);
    ASSERT_EQ(kStatusOk, writer.WriteImage(*image, nullptr));
  }
  // The writer and its disk file are gone by now, as their scope has ended. These bytes are the
  // reference for what the rewrite may not touch.
  const Bytes before = ReadWholeFileBytes(path);
  SDXJPEGImageDocFile file;
  DiskFile disk{PathName(path.c_str())};
  ASSERT_TRUE(file.SetFile(&disk));
  ASSERT_EQ(kStatusOk, file.ReadInfo(nullptr));
  uint32_t position = 0;
  uint32_t length = 0;
  file.GetProperty(kPropUserComment)->GetRawSpan(position, length);
  ASSERT_EQ(118u, length);
  // The count of 12 includes the NUL, which is not written to the file: the 11 characters are
  // followed by 107 spaces, filling the 118-byte field and removing what is left of the older
  // comment.
  EXPECT_EQ(0, file.SetProperty(kPropUserComment, kTagAscii, 12, "New comment", 0));
  const Bytes after = ReadWholeFileBytes(path);
  ASSERT_EQ(before.size(), after.size());
  // Everything outside the recorded span must be the same byte for byte, and the size too, as
  // nothing in the file may move.
  for (size_t i = 0; i < after.size(); ++i)
    if (i < position || i >= position + length) {
      ASSERT_EQ(before[i], after[i]) << i;
    }
  const std::string expected = "New comment" + std::string(118 - 11, ' ');
  EXPECT_EQ(expected, std::string(after.begin() + position, after.begin() + position + length));
  SDXJPEGImageDocFile reread;
  ASSERT_TRUE(reread.SetFile(&disk));
  ASSERT_EQ(kStatusOk, reread.ReadInfo(nullptr));
  EXPECT_EQ("New comment", Text(*reread.GetPropertySet(), kPropUserComment));

  // The file changed under the object: its bytes are left alone.
  Bytes changed = after;
  // Changes the first byte of the comment after reread has loaded it, so the field no longer holds
  // what that object knows. The next SetProperty still returns 0 and updates the object's own
  // list, but does not write over the foreign change.
  changed[position] = 'X';
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
  }
  EXPECT_EQ(0, reread.SetProperty(kPropUserComment, kTagAscii, 6, "Later", 0));
  EXPECT_EQ(changed, ReadWholeFileBytes(path));
  EXPECT_EQ("Later", Text(*reread.GetPropertySet(), kPropUserComment));
}

TEST(CameraInfoTest, ExifCommentRewriteKeepsTheCharacterCode) {
  // An Exif object whose comment span was recorded by its reader: eight code
  // bytes and 117 characters.
  Bytes bytes(200, 0);
  const char old[] = "\0\0\0\0\0\0\0\0Old";
  // Writes 8 zero bytes and "Old" at 50 to 60, without the literal's closing NUL. The spaces then
  // fill 61 to 174, which completes the 125-byte span that ends before 175.
  std::memcpy(bytes.data() + 50, old, sizeof old - 1);
  std::fill(bytes.begin() + 61, bytes.begin() + 175, ' ');
  SDXJPEGImageDocFile file;
  Bind(file, bytes);
  file.SetSubformat(SDXJPEGImageDocFile::kSubformatExif);
  // The qualified call uses the base class version to put the property in the list, and the span
  // is attached afterwards. The call under test can then find both the known text and its place in
  // the file.
  file.SDXImageDocFile::SetProperty(kPropUserComment, kTagAscii, 4, "Old", 0);
  file.GetProperty(kPropUserComment)->SetRawSpan(50, 125);
  EXPECT_EQ(0, file.SetProperty(kPropUserComment, kTagAscii, 4, "New", 0));
  const Bytes after = ReadAll(*file.GetFile());
  ASSERT_EQ(bytes.size(), after.size());
  // The character code in the first 8 bytes of the span must survive, so the new text starts at 58
  // and is padded to 117 characters: "New" and 114 spaces. The bytes from 175 on are not part of
  // the span and stay as they were.
  EXPECT_EQ(Bytes(8, 0), Bytes(after.begin() + 50, after.begin() + 58));
  EXPECT_EQ("New" + std::string(114, ' '), std::string(after.begin() + 58, after.begin() + 175));
  EXPECT_EQ(Bytes(after.begin() + 175, after.end()), Bytes(bytes.begin() + 175, bytes.end()));
}
