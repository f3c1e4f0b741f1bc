/*
 * These tests pin down what a document file keeps by itself: the bound stream, the name, the
 * picture description, the thumbnail, the properties and the last error. A concrete subclass
 * replaces the format-specific steps with scripted ones that count their calls, so caching and
 * retries show up as numbers, while the drawing and copying logic under test stays that of the
 * base classes. A stream that counts its living copies makes ownership visible, and a canvas that
 * stores what it is told to draw stands in for a window. That stream count and the pending-file
 * slot are shared by the whole process, so tests that use them set or restore them.
 */
#include "fileformats/SDXDocumentFile.h"
#include "fileformats/SDXImageDocFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "fileformats/TagEntry.h"
#include "fileformats/TagList.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/base/MemoryFile.h"
#include "imagecore/pixels/Palette.h"

namespace {

// A stream that counts its living copies.
class CountedStream : public MemoryFile {
 public:
  // Static, so one number covers the stack object and the copies a file makes of it. It carries
  // over between tests, so a test that checks it has to zero it first.
  static inline int alive = 0;
  CountedStream() { ++alive; }
  // Written out because an implicit copy constructor would skip the increment while the destructor
  // still decrements, and the count would fall below the number of living streams.
  CountedStream(const CountedStream& other) : MemoryFile(other) { ++alive; }
  ~CountedStream() override { --alive; }
  FileStream* Clone() const override { return new CountedStream(*this); }
};

// A picture of 640 x 480 whose reading steps are scripted and counted.
class ScriptedFile : public SDXImageDocFile {
 public:
  ScriptedFile() { SetFormatId(kFileFormatJpeg); }
  // The implicit copy constructor carries the script and the call counters into the clone, so a
  // clone starts from the counts its source had, not from zero.
  SDXDocumentFile* Clone() const override { return new ScriptedFile(*this); }
  int32_t ReadImage(Image&, ProgressSink*) override { return SetError(kImageErrorUnsupported); }
  int32_t WriteImage(Image&, ProgressSink*) override { return SetError(kImageErrorUnsupported); }
  // The call is counted before the script is consulted, so failed attempts count too. The size is
  // stored only on success, which leaves the width at 0 after a failed read.
  int32_t DoReadInfo(ProgressSink*) override {
    ++infoReads;
    if (infoError == kImageErrorNone) {
      width_ = 640;
      height_ = 480;
      colorKind_ = kImageGrey;
    }
    return SetError(infoError);
  }
  // Counts the attempt, then lets the base class do the real lookup.
  int32_t ReadThumbnail() override {
    ++thumbnailReads;
    return SDXImageDocFile::ReadThumbnail();
  }
  // Reports success even when it made nothing, so the drawing code has to look at the thumbnail
  // itself and cannot go by the status.
  int32_t MakeMissingThumbnail() override {
    ++thumbnailMakes;
    // A zero width scripts a picture for which no thumbnail can be made.
    if (madeWidth > 0)
      SetThumbnail(NewImage(madeWidth, madeHeight));
    return kStatusOk;
  }

  // Returns a heap image that the tests hand on to SetThumbnail without deleting it. The check is
  // an EXPECT because a fatal assertion needs a function returning void.
  static Image* NewImage(int16_t width, int16_t height) {
    auto* image = new GlobalMemoryImage;
    EXPECT_EQ(image->Create(kImageRgb, width, height, nullptr), kStatusOk);
    return image;
  }

  void SetFormat(FileFormatId id) { SetFormatId(id); }

  // Result the next information read gives; changing it between calls turns a failing file into a
  // good one.
  EImageError infoError = kImageErrorNone;
  int infoReads = 0;
  int thumbnailReads = 0;
  int thumbnailMakes = 0;
  int16_t madeWidth = 0;
  int16_t madeHeight = 0;
};

// The defaulted comparison lets whole vectors of lines be compared in one expectation, which also
// checks the drawing order.
struct Line {
  int16_t x0, y0, x1, y1;
  bool operator==(const Line&) const = default;
};

class RecordingCanvas : public ThumbnailCanvas {
 public:
  void DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1) override {
    lines.push_back({x0, y0, x1, y1});
  }
  int32_t DrawImage(const ShortRect& destination, Image& image) override {
    images.push_back(destination);
    // Only the address is kept, to check that the file passes its own thumbnail; it is valid just
    // as long as that image lives.
    drawn = &image;
    return imageStatus;
  }

  std::vector<Line> lines;
  std::vector<ShortRect> images;
  Image* drawn = nullptr;
  // Returned after the call is recorded, so a draw scripted to fail still appears in the list of
  // images.
  int32_t imageStatus = kStatusOk;
};

TEST(DocumentFileTest, OwnsACopyOfASetStreamAndNeverAnAttachedOne) {
  // The inner block ends the life of the local stream before the last check, so a final count of 0
  // proves that no copy was leaked or deleted twice.
  CountedStream::alive = 0;
  {
    CountedStream original;
    auto file = std::make_unique<ScriptedFile>();
    ASSERT_TRUE(file->SetFile(&original));
    // One is the local stream, the other the copy the file made.
    EXPECT_EQ(CountedStream::alive, 2);
    EXPECT_NE(file->GetFile(), &original);
    EXPECT_FALSE(file->IsFileBorrowed());

    // Binding another stream releases the owned copy.
    file->AttachFile(&original);
    EXPECT_EQ(CountedStream::alive, 1);
    EXPECT_EQ(file->GetFile(), &original);
    EXPECT_TRUE(file->IsFileBorrowed());

    // A set file after an attached one leaves the borrowed stream alone, and
    // the flag describes the stream bound now.
    ASSERT_TRUE(file->SetFile(&original));
    EXPECT_EQ(CountedStream::alive, 2);
    EXPECT_FALSE(file->IsFileBorrowed());
    file->ReleaseFile();
    EXPECT_EQ(CountedStream::alive, 1);
    EXPECT_EQ(file->GetFile(), nullptr);

    // Detaching forgets without deleting: the stream is the caller's then.
    ASSERT_TRUE(file->SetFile(&original));
    // The pointer has to be fetched before detaching, since the file forgets it and the test must
    // delete the copy itself.
    FileStream* detached = file->GetFile();
    file->DetachFile();
    // Still two, because detaching deleted nothing; the delete below brings the count back to one.
    EXPECT_EQ(CountedStream::alive, 2);
    delete detached;

    file->AttachFile(&original);
    file.reset();  // an attached stream outlives the object
    EXPECT_EQ(CountedStream::alive, 1);

    auto owner = std::make_unique<ScriptedFile>();
    ASSERT_TRUE(owner->SetFile(&original));
    owner.reset();  // an owned copy goes with the object
    EXPECT_EQ(CountedStream::alive, 1);
  }
  EXPECT_EQ(CountedStream::alive, 0);
}

TEST(DocumentFileTest, CloneIsIndependentOfTheOriginal) {
  CountedStream stream;
  ScriptedFile original;
  ASSERT_TRUE(original.SetFile(&stream));
  original.SetName(TextString("card picture"));
  RecordingCanvas canvas;
  // Drawn while there is no thumbnail, so that the search is marked as tried. With the thumbnail
  // set first, the mark would not have to be made.
  ASSERT_EQ(original.DrawThumbnail(canvas, ShortRect(0, 0, 8, 6), false), 0);
  ASSERT_TRUE(original.WasThumbnailTried());
  original.SetThumbnail(ScriptedFile::NewImage(8, 6));
  // The count of 20 is the 19 characters of the date and the closing zero.
  ASSERT_EQ(original.SetProperty(kPropDateTime, kTagAscii, 20, "2001:02:03 04:05:06", 0), kTagOk);
  auto palette = std::make_unique<Palette>(2);
  palette->SetEntry(1, {10, 20, 30});
  GlobalMemoryImage paletted;
  ASSERT_EQ(paletted.Create(kImagePalette, 5, 4, palette.get()), kStatusOk);
  // Takes the description from an image, so the information counts as read although the scripted
  // reader never ran.
  ASSERT_EQ(original.SetImageInfo(&paletted), 1);
  // Set last, so that the clone is taken from a file in an error state and can be seen to start
  // without one.
  original.SetError(kImageErrorBadFile);

  std::unique_ptr<SDXDocumentFile> copy(original.Clone());
  ASSERT_NE(copy, nullptr);
  auto& clone = static_cast<ScriptedFile&>(*copy);
  EXPECT_EQ(clone.GetFormatId(), kFileFormatJpeg);
  EXPECT_NE(clone.GetFile(), nullptr);
  EXPECT_NE(clone.GetFile(), original.GetFile());
  EXPECT_FALSE(clone.IsFileBorrowed());
  TextString name;
  clone.GetFileName(name);
  EXPECT_STREQ(name.Text(), "card picture");

  ASSERT_NE(clone.GetThumbnail(), nullptr);
  EXPECT_NE(clone.GetThumbnail(), original.GetThumbnail());
  EXPECT_EQ(clone.GetThumbnail()->Width(), 8);
  // The clone has the thumbnail but not the mark that one was searched for.
  EXPECT_FALSE(clone.WasThumbnailTried());

  EXPECT_TRUE(clone.IsInfoRead());
  EXPECT_EQ(clone.GetWidth(), 5);
  EXPECT_EQ(clone.GetColorKind(), kImagePalette);
  ASSERT_NE(clone.GetPalette(), nullptr);
  EXPECT_NE(clone.GetPalette(), original.GetPalette());
  EXPECT_EQ(*clone.GetPalette(), *palette);
  // The count was 0 when copied and the getters above did not raise it: the description came over
  // with the clone.
  EXPECT_EQ(clone.infoReads, 0);
  EXPECT_EQ(clone.GetLastError(), kImageErrorNone);

  ASSERT_NE(clone.GetPropertySet(), nullptr);
  EXPECT_NE(clone.GetPropertySet(), original.GetPropertySet());
  // The source's properties are dropped before the clone's are read, so the date below can only
  // come from a separate set.
  original.SetPropertySet(nullptr);
  TagEntry* date = clone.GetProperty(kPropDateTime);
  ASSERT_NE(date, nullptr);
  const uint8_t* text = nullptr;
  ASSERT_EQ(date->GetData(text), kTagOk);
  EXPECT_STREQ(reinterpret_cast<const char*>(text), "2001:02:03 04:05:06");
}

TEST(DocumentFileTest, NameSizeAndTimesComeFromTheBoundFile) {
  TempFolder folder;
  WriteWholeFile(folder / "a.jpg", "0123456789");
  DiskFile disk(PathName((folder / "a.jpg").c_str()));

  ScriptedFile file;
  // With no stream bound, the name member answers, and the size and times are 0.
  file.SetName(TextString("kept name"));
  TextString name;
  file.GetFileName(name);
  EXPECT_STREQ(name.Text(), "kept name");
  EXPECT_EQ(file.GetFileSize(), 0);
  EXPECT_EQ(file.GetCreatedTime(), 0);
  EXPECT_EQ(file.GetModifiedTime(), 0);
  EXPECT_EQ(file.GetAccessedTime(), 0);

  ASSERT_TRUE(file.SetFile(&disk));
  file.GetFileName(name);
  // The path of the bound file now wins over the name, which is kept and comes back further down.
  EXPECT_STREQ(name.Text(), (folder / "a.jpg").c_str());
  EXPECT_EQ(file.GetFileSize(), 10);
  EXPECT_EQ(file.GetModifiedTime(), disk.GetModifiedTime());
  EXPECT_EQ(file.GetCreatedTime(), disk.GetCreatedTime());
  EXPECT_EQ(file.GetAccessedTime(), disk.GetAccessedTime());
  EXPECT_GT(file.GetModifiedTime(), 0);

  // A stream without a path leaves the name member.
  MemoryFile memory;
  ASSERT_TRUE(file.SetFile(&memory));
  file.GetFileName(name);
  EXPECT_STREQ(name.Text(), "kept name");
}

TEST(DocumentFileTest, InformationIsReadOnceAndFailuresAreRetried) {
  ScriptedFile file;
  file.infoError = kImageErrorBadFile;
  // First attempt. The bad-file error is folded into the wrong-type status.
  EXPECT_EQ(file.ReadInfo(nullptr), kStatusWrongType);
  // A getter reads the information on demand, so this is the second attempt; a failure is not
  // remembered as done.
  EXPECT_EQ(file.GetWidth(), 0);  // whatever the failed read left
  EXPECT_EQ(file.infoReads, 2);
  EXPECT_FALSE(file.IsInfoRead());

  file.infoError = kImageErrorNone;
  // Third attempt, the first to succeed. The getters after it and the explicit ReadInfo are
  // answered from what it stored, so the count stays at 3.
  EXPECT_EQ(file.GetWidth(), 640);
  EXPECT_EQ(file.GetHeight(), 480);
  EXPECT_EQ(file.GetColorKind(), kImageGrey);
  EXPECT_EQ(file.GetPalette(), nullptr);
  EXPECT_EQ(file.ReadInfo(nullptr), kStatusOk);
  EXPECT_EQ(file.infoReads, 3);
  EXPECT_TRUE(file.IsInfoRead());
}

TEST(DocumentFileTest, ErrorsFoldIntoTheirStatus) {
  ScriptedFile file;
  for (int32_t code = kImageErrorNone; code <= kImageErrorTemplateSize; ++code) {
    SCOPED_TRACE(code);
    // Codes up to the out-of-memory error are returned as they are and higher ones become the
    // wrong-type status. The stored error keeps the exact code in both cases.
    const int32_t expected = code <= kImageErrorNoMemory ? code : kStatusWrongType;
    EXPECT_EQ(file.SetError(static_cast<EImageError>(code)), expected);
    EXPECT_EQ(file.GetLastError(), code);
  }
}

TEST(DocumentFileTest, MapsColorKindsToWhatItStores) {
  struct Case {
    int32_t kind, stored, asIs;
  };
  // The result is 1 only where the kind is stored unchanged. Bilevel, for example, is stored as
  // grey and gives 0, and BGR gives 0 because its channels must be reordered to RGB.
  const Case cases[] = {{kImageBilevel, kImageGrey, 0}, {1, kImageGrey, 0},        {kImageGrey, kImageGrey, 1},
                        {kImagePalette, kImageRgb, 0},  {kImageRgb, kImageRgb, 1}, {kImageBgr, kImageRgb, 0},
                        {kImageFourChannel, kImageRgb, 0}};
  ScriptedFile file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A value that is no expected answer, so an output left unwritten fails the check.
    int32_t stored = -1;
    EXPECT_EQ(file.MapColorKind(c.kind, stored), c.asIs);
    EXPECT_EQ(stored, c.stored);
  }
}

TEST(DocumentFileTest, ResolutionNeedsASelectorOfAtLeastOne) {
  GlobalMemoryImage image;
  ASSERT_EQ(image.Create(kImageRgb, 3, 3, nullptr), kStatusOk);
  image.SetResolution(300);
  ScriptedFile file;
  ASSERT_EQ(file.SetImageInfo(&image), 1);
  // A null image is refused and leaves the 3 x 3 description taken just before, as the width check
  // at the end shows.
  EXPECT_EQ(file.SetImageInfo(nullptr), 0);
  int16_t horizontal = -1, vertical = -1;
  // A selector of 0 returns 0 and leaves both outputs alone, hence the -1 put in them.
  EXPECT_EQ(file.GetResolution(0, horizontal, vertical), 0);
  EXPECT_EQ(horizontal, -1);
  EXPECT_EQ(vertical, -1);
  EXPECT_EQ(file.GetResolution(1, horizontal, vertical), 1);
  EXPECT_EQ(horizontal, 300);
  EXPECT_EQ(vertical, 300);
  EXPECT_EQ(file.GetWidth(), 3);
  EXPECT_EQ(file.infoReads, 0);  // the information came from the image
}

TEST(DocumentFileTest, ThumbnailRectFitsBothSidesAndIsCentred) {
  struct Case {
    int16_t width, height;
    ShortRect box, fitted;
  };
  // The side that fills first sets the scale and the rest is split evenly. For 200 x 100 in a box
  // of 96 x 96 the width fills, the height becomes 48, and the 48 left over give a top of 24 and a
  // bottom of 72.
  const Case cases[] = {
      {200, 100, {0, 0, 96, 96}, {0, 24, 96, 72}},
      {100, 200, {0, 0, 96, 96}, {24, 0, 72, 96}},
      {96, 96, {10, 10, 106, 106}, {10, 10, 106, 106}},
      // A tall picture in a wide box never spills out of it.
      {100, 200, {0, 0, 200, 100}, {75, 0, 125, 100}},
      // A wide picture in a tall box.
      {300, 100, {0, 0, 60, 120}, {0, 50, 60, 70}},
      {160, 120, {5, 5, 85, 65}, {5, 5, 85, 65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    ScriptedFile file;
    file.SetThumbnail(ScriptedFile::NewImage(c.width, c.height));
    ShortRect rect = c.box;
    file.FitThumbnailRect(rect);
    EXPECT_EQ(rect, c.fitted);
  }
  ScriptedFile none;
  ShortRect rect(1, 2, 30, 40);
  // Without a thumbnail there are no proportions to fit, and the rectangle stays as it was.
  none.FitThumbnailRect(rect);
  EXPECT_EQ(rect, ShortRect(1, 2, 30, 40));
}

TEST(DocumentFileTest, DrawsDiagonalsWithoutAThumbnailAndLooksOnlyOnce) {
  ScriptedFile file;
  RecordingCanvas canvas;
  EXPECT_EQ(file.DrawThumbnail(canvas, ShortRect(0, 0, 96, 96), false), 0);
  EXPECT_EQ(file.DrawThumbnail(canvas, ShortRect(10, 20, 50, 60), false), 0);
  // Two crossing lines for each draw, corner to corner of the box passed in. The second draw
  // repeats the lines but not the search, so the read count stays at 1.
  const std::vector<Line> expected = {{0, 0, 96, 96}, {96, 0, 0, 96}, {10, 20, 50, 60}, {50, 20, 10, 60}};
  EXPECT_EQ(canvas.lines, expected);
  EXPECT_TRUE(canvas.images.empty());
  EXPECT_EQ(file.thumbnailReads, 1);
  // The last argument of the draws was false, which forbids making a thumbnail.
  EXPECT_EQ(file.thumbnailMakes, 0);
  EXPECT_TRUE(file.WasThumbnailTried());
}

TEST(DocumentFileTest, DrawsAMadeThumbnailFittedIntoTheBox) {
  ScriptedFile file;
  file.madeWidth = 200;
  file.madeHeight = 100;
  RecordingCanvas canvas;
  // Reading is tried first; as it finds nothing and the last argument allows it, a thumbnail is
  // made and drawn.
  EXPECT_EQ(file.DrawThumbnail(canvas, ShortRect(0, 0, 96, 96), true), 1);
  EXPECT_EQ(file.thumbnailReads, 1);
  EXPECT_EQ(file.thumbnailMakes, 1);
  EXPECT_TRUE(canvas.lines.empty());
  ASSERT_EQ(canvas.images.size(), 1u);
  EXPECT_EQ(canvas.images[0], ShortRect(0, 24, 96, 72));
  EXPECT_EQ(canvas.drawn, file.GetThumbnail());

  // The thumbnail stays: nothing is looked for or made again.
  EXPECT_EQ(file.DrawThumbnail(canvas, ShortRect(0, 0, 96, 96), true), 1);
  EXPECT_EQ(file.thumbnailReads, 1);
  EXPECT_EQ(file.thumbnailMakes, 1);
}

TEST(DocumentFileTest, AFailedDrawIsNotReportedAsDrawn) {
  ScriptedFile file;
  file.SetThumbnail(ScriptedFile::NewImage(4, 4));
  RecordingCanvas canvas;
  canvas.imageStatus = kStatusNoMemory;
  EXPECT_EQ(file.DrawThumbnail(canvas, ShortRect(0, 0, 8, 8), false), 0);
  EXPECT_EQ(canvas.images.size(), 1u);
  // A failed make leaves the placeholder.
  ScriptedFile unmade;
  EXPECT_EQ(unmade.DrawThumbnail(canvas, ShortRect(0, 0, 8, 8), true), 0);
  EXPECT_EQ(unmade.thumbnailMakes, 1);
  // Both lines belong to the second file. The failed image draw above used the same canvas and
  // added no diagonals.
  EXPECT_EQ(canvas.lines.size(), 2u);
}

TEST(DocumentFileTest, CaptureDateFallsBackToDateTime) {
  struct Case {
    bool original, dateTime;
    PropertyKey answer;  // 0: none
  };
  const Case cases[] = {{true, true, kPropDateTimeOriginal},
                        {false, true, kPropDateTime},
                        {true, false, kPropDateTimeOriginal},
                        {false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.original << c.dateTime);
    ScriptedFile file;
    // Asked before the file has any properties, which must give null.
    EXPECT_EQ(file.GetProperty(kPropCaptureDate), nullptr);
    const uint16_t width = 1;
    // Present in each case, so the row without dates searches a set that exists but holds neither
    // of them.
    ASSERT_EQ(file.SetProperty(kPropOrientation, kTagShort, 1, &width, 0), kTagOk);
    if (c.dateTime) {
      ASSERT_EQ(file.SetProperty(kPropDateTime, kTagAscii, 20, "2002:02:02 02:02:02", 0), kTagOk);
    }
    if (c.original) {
      ASSERT_EQ(file.SetProperty(kPropDateTimeOriginal, kTagAscii, 20, "2001:01:01 01:01:01", 0), kTagOk);
    }
    TagEntry* entry = file.GetProperty(kPropCaptureDate);
    EXPECT_EQ(entry ? entry->Key() : 0, c.answer);
    ASSERT_NE(file.GetProperty(kPropOrientation), nullptr);
    EXPECT_EQ(file.GetProperty(kPropOrientation)->Key(), kPropOrientation);
    // The fallback belongs to the capture date; another absent key simply gives null.
    EXPECT_EQ(file.GetProperty(kPropMake), nullptr);
  }
}

TEST(DocumentFileTest, ThumbnailOfAPictureInMemoryFitsTheFormatsBox) {
  struct Case {
    FileFormatId format;
    uint32_t origin;  // of the property set; kOriginNone without one
    ImageType sourceType;
    int16_t width, height;
    int16_t thumbWidth, thumbHeight;
    ImageType thumbType;
  };
  // The box is 160 x 120 for the Exif formats and for a JPEG whose properties have the Exif
  // origin, otherwise 80 x 60. In the bilevel row, 480 x 640 scales to a width of 45 in 80; the 35
  // left over halve to 17 a side, and 80 - 34 gives 46.
  const Case cases[] = {
      {kFileFormatExifJpeg, kOriginNone, kImageRgb, 640, 480, 160, 120, kImageRgb},
      {kFileFormatExifTiff, kOriginNone, kImageGrey, 640, 480, 160, 120, kImageGrey},
      {kFileFormatJpeg, kOriginNone, kImageRgb, 640, 480, 80, 60, kImageRgb},
      {kFileFormatJpeg, kOriginExif, kImageRgb, 640, 480, 160, 120, kImageRgb},
      {kFileFormatJpeg, kOriginMakerNote, kImageRgb, 640, 480, 80, 60, kImageRgb},
      // Centring by whole halves gives the odd leftover pixel to the thumbnail.
      {kFileFormatJpeg, kOriginNone, kImageBilevel, 480, 640, 46, 60, kImageGrey},
      {kFileFormatJpeg, kOriginNone, kImagePalette, 100, 100, 60, 60, kImageRgb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.origin << " " << c.sourceType);
    Palette palette(2);
    palette.SetEntry(0, {0, 0, 255});
    palette.SetEntry(1, {0, 255, 0});
    GlobalMemoryImage source;
    ASSERT_EQ(source.Create(c.sourceType, c.width, c.height, &palette), kStatusOk);
    ScriptedFile file;
    // Replaces the JPEG format that the constructor set, since the box depends on it.
    file.SetFormat(c.format);
    if (c.origin != kOriginNone) {
      auto* set = new TagList;
      set->SetOrigin(c.origin);
      file.SetPropertySet(set);
    }
    ASSERT_EQ(file.MakeThumbnail(source, 0), kStatusOk);
    const Image* thumbnail = file.GetThumbnail();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->Width(), c.thumbWidth);
    EXPECT_EQ(thumbnail->Height(), c.thumbHeight);
    EXPECT_EQ(thumbnail->Type(), c.thumbType);
  }
}

TEST(DocumentFileTest, ThumbnailKeepsTheSourcesPixels) {
  // A palette picture all of entry 1 (green) gives an all-green RGB thumbnail.
  Palette palette(2);
  palette.SetEntry(1, {0, 255, 0});
  GlobalMemoryImage source;
  // Exactly twice 80 x 60 on both sides, so the thumbnail fills its box and has no rounded edge.
  ASSERT_EQ(source.Create(kImagePalette, 160, 120, &palette), kStatusOk);
  ASSERT_EQ(source.FillRectValue(1, source.Bounds(), kFormatOneChannel, false), kStatusOk);
  ScriptedFile file;
  ASSERT_EQ(file.MakeThumbnail(source, 0), kStatusOk);
  Image* thumbnail = file.GetThumbnail();
  ASSERT_NE(thumbnail, nullptr);
  std::vector<uint8_t> pixels(80 * 60 * 3);
  // Rows are read packed, 240 bytes each, to match the 14400-byte buffer that the loop below walks
  // in steps of three.
  ASSERT_EQ(thumbnail->ReadRect(pixels.data(), 80 * 3, thumbnail->Bounds(), kFormatThreeChannels, 1), kStatusOk);
  for (size_t i = 0; i < pixels.size(); i += 3)
    ASSERT_EQ(std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 3), (std::vector<uint8_t>{0, 255, 0})) << i;

  // A failed make keeps the thumbnail there was.
  GlobalMemoryImage empty;
  // An image that was never created has nothing to scale, so the call fails; the same thumbnail
  // object must still be there afterwards.
  EXPECT_NE(file.MakeThumbnail(empty, 0), kStatusOk);
  EXPECT_EQ(file.GetThumbnail(), thumbnail);
}

TEST(DocumentFileTest, PendingDocumentFileIsOneSlot) {
  ScriptedFile file;
  EXPECT_EQ(GetPendingDocumentFile(), nullptr);
  SetPendingDocumentFile(&file);
  EXPECT_EQ(GetPendingDocumentFile(), &file);
  // The slot must be emptied before the local file goes out of scope, or it would keep a dangling
  // pointer that later tests could see.
  SetPendingDocumentFile(nullptr);
  EXPECT_EQ(GetPendingDocumentFile(), nullptr);
}

}  // namespace
