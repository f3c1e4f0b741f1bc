// Turning and resizing picture files on disk as the disk sheet's commands do:
// the pixels and the properties written, the files that must stay as they
// were, and what the catalog is told.

#include "browser/core/RewriteCommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PictureFilesTesting.h"
#include "TempFolder.h"
#include "browser/core/BrowserStrings.h"
#include "editor/core/commands/DialogIds.h"
#include "editor/core/commands/ParameterDialog.h"
#include "editor/core/commands/geometry/ResizeCommand.h"
#include "fileformats/jpeg/CameraInfoBlock.h"
#include "imagecore/base/Progress.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/pixels/Palette.h"
#include "imagecore/pixels/StandardPalettes.h"
#include "platform/MessageBox.h"

namespace {

using browser::PictureTurn;
using browser_test::FilePictureCatalog;

// A picture whose every pixel differs from its neighbours: red is x, green is
// y (both mod 256), blue tells the halves apart.
uint8_t Distinct(int x, int y, int c) {
  return static_cast<uint8_t>(c == 0 ? x : c == 1 ? y : (x >= 256) * 2 + (y >= 256));
}

class RewriteCommandsTest : public browser_test::PictureFilesTest {
 protected:
  void SetUp() override {
    PictureFilesTest::SetUp();
    browser::InstallBrowserStrings();
    platform::ClearMessageBoxScript();
  }
  void TearDown() override {
    platform::ClearMessageBoxScript();
    SetParameterDialogMaker({});
    PictureFilesTest::TearDown();
  }

  // Turns the one picture at `path`, answering the rename question No.
  FilePictureCatalog TurnInPlace(const std::string& path, PictureTurn turn) {
    FilePictureCatalog catalog(FilePictureCatalog::Files({path}));
    platform::QueueMessageBoxAnswer(platform::kIdNo);
    EXPECT_EQ(1, browser::RotatePictures(catalog, {catalog.KeyOf(0)}, turn, {}));
    return catalog;
  }

  TempFolder folder_;
};

TEST_F(RewriteCommandsTest, TurnsThePixelsOfTheFile) {
  const auto image = jpegtest::MakeImage(kImageRgb, 640, 480, Distinct);
  struct Case {
    PictureTurn turn;
    int width, height;
    // Where the file's pixel (x, y) lands in the turned picture.
    std::function<std::pair<int, int>(int x, int y)> lands;
  };
  const Case cases[] = {
      {PictureTurn::Clockwise, 480, 640, [](int x, int y) { return std::pair(479 - y, x); }},
      {PictureTurn::CounterClockwise, 480, 640, [](int x, int y) { return std::pair(y, 639 - x); }},
      {PictureTurn::Half, 640, 480, [](int x, int y) { return std::pair(639 - x, 479 - y); }},
  };
  for (const Case& c : cases) {
    const std::string path = folder_ / "turn.bmp";
    browser_test::WritePicture(path, kFileFormatBmp, *image);
    const FilePictureCatalog catalog = TurnInPlace(path, c.turn);
    ASSERT_EQ(catalog.changed.size(), 1u);
    EXPECT_EQ(catalog.changed[0].second, path);

    const auto turned = browser_test::OpenPicture(path);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->GetWidth(), c.width);
    EXPECT_EQ(turned->GetHeight(), c.height);
    GlobalMemoryImage pixels;
    ASSERT_EQ(kStatusOk, pixels.Create(kImageRgb, turned->GetWidth(), turned->GetHeight(), nullptr));
    ASSERT_EQ(0, turned->ReadImage(pixels, nullptr));
    const jpegtest::Bytes bytes = jpegtest::Pixels(pixels);
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(639, 0), std::pair(0, 479), std::pair(300, 200)}) {
      const auto [tx, ty] = c.lands(x, y);
      const size_t at = (static_cast<size_t>(ty) * c.width + tx) * 3;
      EXPECT_EQ(bytes[at], Distinct(x, y, 0)) << x << "," << y;
      EXPECT_EQ(bytes[at + 1], Distinct(x, y, 1)) << x << "," << y;
      EXPECT_EQ(bytes[at + 2], Distinct(x, y, 2)) << x << "," << y;
    }
  }
  EXPECT_EQ(folder_.Listing(), "turn.bmp");
}

TEST_F(RewriteCommandsTest, ClockwiseFirstRowIsTheLeftColumnReadBottomUp) {
  const auto image = jpegtest::MakeImage(kImageRgb, 640, 480, Distinct);
  const std::string path = folder_ / "turn.bmp";
  browser_test::WritePicture(path, kFileFormatBmp, *image);
  TurnInPlace(path, PictureTurn::Clockwise);
  const auto turned = browser_test::OpenPicture(path);
  GlobalMemoryImage pixels;
  ASSERT_EQ(kStatusOk, pixels.Create(kImageRgb, 480, 640, nullptr));
  ASSERT_EQ(0, turned->ReadImage(pixels, nullptr));
  const jpegtest::Bytes bytes = jpegtest::Pixels(pixels);
  for (int tx = 0; tx < 480; ++tx) {
    const int y = 479 - tx;  // the left column, bottom first
    ASSERT_EQ(bytes[static_cast<size_t>(tx) * 3 + 1], Distinct(0, y, 1)) << tx;
    ASSERT_EQ(bytes[static_cast<size_t>(tx) * 3], 0) << tx;
  }
}

TEST_F(RewriteCommandsTest, TurnedExifPictureIsUprightAndKeepsTheCameraTypeOnlyForAHalfTurn) {
  const auto image = jpegtest::MakeImage(kImageRgb, 64, 48);
  struct Case {
    PictureTurn turn;
    const char* cameraType;
  };
  // A picture without a camera type keeps a blank field for one.
  for (const Case& c : {Case{PictureTurn::Half, "QV-10A"}, Case{PictureTurn::Clockwise, "       "},
                        Case{PictureTurn::CounterClockwise, "       "}}) {
    const std::string path = folder_ / "camera.jpg";
    browser_test::WritePicture(path, kFileFormatExifJpeg, *image, [](SDXImageDocFile& file) {
      browser_test::SetText(file, kPropMakerType, "QV-10A");
      browser_test::SetText(file, kPropDateTimeOriginal, "2001:02:03 04:05:06");
      const uint16_t sideways = 6;
      file.SetProperty(kPropOrientation, kTagShort, 1, &sideways, 0);
    });
    ASSERT_EQ(browser_test::PropertyText(path, kPropMakerType), "QV-10A");
    TurnInPlace(path, c.turn);
    EXPECT_EQ(browser_test::PropertyText(path, kPropMakerType), c.cameraType);
    EXPECT_EQ(browser_test::PropertyText(path, kPropDateTimeOriginal), "2001:02:03 04:05:06");
    const auto turned = browser_test::OpenPicture(path);
    const TagEntry* orientation = turned->GetProperty(kPropOrientation);
    ASSERT_TRUE(orientation);
    uint32_t value = 0;
    ASSERT_EQ(kTagOk, orientation->GetInteger(value));
    EXPECT_EQ(value, 1u);
  }
}

TEST_F(RewriteCommandsTest, NewNamesLeaveThePictureAndEveryOtherFileAsTheyWere) {
  const auto image = jpegtest::MakeImage(kImageRgb, 64, 48);
  const std::string path = folder_ / "beach.bmp";
  browser_test::WritePicture(path, kFileFormatBmp, *image);
  const std::string original = ReadWholeFile(path);
  FilePictureCatalog catalog(FilePictureCatalog::Files({path}));

  // Yes to new names, then Cancel in the name dialog: nothing is written.
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  EXPECT_EQ(0, browser::RotatePictures(catalog, {catalog.KeyOf(0)}, PictureTurn::Clockwise,
                                       [](const std::string&) { return std::nullopt; }));
  EXPECT_EQ(folder_.Listing(), "beach.bmp");
  EXPECT_EQ(ReadWholeFile(path), original);

  // A name that another file takes before the write: that file stays.
  platform::ClearMessageBoxScript();
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  const std::string taken = folder_ / "dunes.bmp";
  EXPECT_EQ(0, browser::RotatePictures(catalog, {catalog.KeyOf(0)}, PictureTurn::Clockwise,
                                       [&](const std::string& picture) {
                                         EXPECT_EQ(picture, path);
                                         WriteWholeFile(taken, "unrelated");
                                         return std::optional<std::string>(taken);
                                       }));
  EXPECT_EQ(ReadWholeFile(taken), "unrelated");
  EXPECT_EQ(browser_test::Shown(), "Do you want to rename the images after they are rotated? | dunes.bmp\nA file "
                                   "with this name already exists.  Please choose another name.");

  // A free name gets the turned picture; the picture itself is untouched.
  platform::QueueMessageBoxAnswer(platform::kIdYes);
  const std::string fresh = folder_ / "turned.bmp";
  EXPECT_EQ(1, browser::RotatePictures(catalog, {catalog.KeyOf(0)}, PictureTurn::Clockwise,
                                       [&](const std::string&) { return std::optional<std::string>(fresh); }));
  EXPECT_EQ(folder_.Listing(), "beach.bmp dunes.bmp turned.bmp");
  EXPECT_EQ(ReadWholeFile(path), original);
  EXPECT_EQ(browser_test::OpenPicture(fresh)->GetWidth(), 48);
  EXPECT_TRUE(catalog.changed.empty());
  struct stat written {};
  ASSERT_EQ(stat(fresh.c_str(), &written), 0);
  EXPECT_NE(written.st_mode & 0444, 0u) << "a new file is readable as any file the user makes";
}

TEST_F(RewriteCommandsTest, CancelStopsAfterThePictureInHand) {
  // The user cancels while the first picture is being written.
  class Cancelling : public ProgressSink {
   public:
    void Open() override {}
    int IsCancelled() override { return cancelled; }
    int cancelled = 0;
  } sink;
  ASSERT_EQ(ProgressSink::Current(), &sink);
  class CancelOnFirstChange : public FilePictureCatalog {
   public:
    CancelOnFirstChange(std::vector<browser_test::Picture> pictures, Cancelling& sink)
        : FilePictureCatalog(std::move(pictures)), sink_(sink) {}
    void ImageChanged(ImageKey key, const TextString& path) override {
      FilePictureCatalog::ImageChanged(key, path);
      sink_.cancelled = 1;
    }

   private:
    Cancelling& sink_;
  };
  const auto image = jpegtest::MakeImage(kImageRgb, 64, 48);
  const std::string first = folder_ / "first.bmp", second = folder_ / "second.bmp";
  browser_test::WritePicture(first, kFileFormatBmp, *image);
  browser_test::WritePicture(second, kFileFormatBmp, *image);
  CancelOnFirstChange catalog(FilePictureCatalog::Files({first, second}), sink);
  platform::QueueMessageBoxAnswer(platform::kIdNo);
  EXPECT_EQ(1, browser::RotatePictures(catalog, {catalog.KeyOf(0), catalog.KeyOf(1)}, PictureTurn::Clockwise, {}));
  EXPECT_EQ(browser_test::OpenPicture(first)->GetWidth(), 48) << "written before the cancel, kept";
  EXPECT_EQ(browser_test::OpenPicture(second)->GetWidth(), 64);
}

TEST_F(RewriteCommandsTest, AReadOnlyPictureIsReportedAndKeptAsItWas) {
  const auto image = jpegtest::MakeImage(kImageRgb, 64, 48);
  const std::string path = folder_ / "locked.bmp";
  browser_test::WritePicture(path, kFileFormatBmp, *image);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const std::string original = ReadWholeFile(path);
  FilePictureCatalog catalog(FilePictureCatalog::Files({path}));
  platform::QueueMessageBoxAnswer(platform::kIdNo);
  EXPECT_EQ(0, browser::RotatePictures(catalog, {catalog.KeyOf(0)}, PictureTurn::Half, {}));
  EXPECT_EQ(ReadWholeFile(path), original);
  EXPECT_EQ(folder_.Listing(), "locked.bmp");
  EXPECT_TRUE(catalog.changed.empty());
  EXPECT_EQ(browser_test::Shown(), "Do you want to rename the images after they are rotated? | Cannot save " + path +
                         ".\nCheck to see that neither the disk nor the file is \"Read-only\".");
}

// The resize dialog answering OK with a fixed size, or Cancel.
class FixedResizeDialog : public ParameterDialog {
 public:
  FixedResizeDialog(int16_t width, int16_t height, bool ok) : size_{width, height, 1}, ok_(ok) {}
  void SetCommand(ImageCommand&, Image*) override {}
  void SetParams(const void* block) override { std::memcpy(&opened_, block, sizeof opened_); }
  int RunModal() override { return ok_ ? 0 : 1; }
  void GetParams(void* block) override { std::memcpy(block, &size_, sizeof size_); }

  static inline ResizeParams opened_{};

 private:
  ResizeParams size_;
  bool ok_;
};

TEST_F(RewriteCommandsTest, ResizeWritesTheNewSizeAndKeepsAPalettePicturesColours) {
  const std::unique_ptr<Palette> vga = imagecore::StandardPalette(kVgaPalette);
  GlobalMemoryImage image;
  ASSERT_EQ(kStatusOk, image.Create(kImagePalette, 40, 30, vga.get()));
  const uint8_t index = 9;
  ASSERT_EQ(kStatusOk, image.FillRectValue(index, image.Bounds(), kFormatOneChannel, false));
  const std::string path = folder_ / "palette.bmp";
  browser_test::WritePicture(path, kFileFormatBmp, image);

  SetParameterDialogMaker([](int32_t id) -> std::unique_ptr<ParameterDialog> {
    return id == kResizeDialog ? std::make_unique<FixedResizeDialog>(20, 15, true) : nullptr;
  });
  FilePictureCatalog catalog(FilePictureCatalog::Files({path}));
  EXPECT_EQ(1, browser::ResizePictures(catalog, {catalog.KeyOf(0)}));
  EXPECT_EQ(FixedResizeDialog::opened_.width, 40) << "the dialog opens on the picture's size";

  const auto resized = browser_test::OpenPicture(path);
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->GetWidth(), 20);
  EXPECT_EQ(resized->GetHeight(), 15);
  ASSERT_EQ(resized->GetColorKind(), kImagePalette);
  ASSERT_TRUE(resized->GetPalette());
  GlobalMemoryImage pixels;
  ASSERT_EQ(kStatusOk, pixels.Create(kImagePalette, 20, 15, resized->GetPalette()));
  ASSERT_EQ(0, resized->ReadImage(pixels, nullptr));
  const jpegtest::Bytes indexes = jpegtest::Pixels(pixels);
  EXPECT_EQ(resized->GetPalette()->Entry(indexes.front()), vga->Entry(index));
  EXPECT_EQ(resized->GetPalette()->Entry(indexes.back()), vga->Entry(index));
  ASSERT_EQ(catalog.changed.size(), 1u);
}

TEST_F(RewriteCommandsTest, ResizeCancelledOrRefusedLeavesThePictureAsItWas) {
  const auto image = jpegtest::MakeImage(kImageRgb, 64, 48);
  const std::string path = folder_ / "keep.bmp";
  browser_test::WritePicture(path, kFileFormatBmp, *image);
  const std::string original = ReadWholeFile(path);
  FilePictureCatalog catalog(FilePictureCatalog::Files({path}));

  SetParameterDialogMaker([](int32_t) { return std::make_unique<FixedResizeDialog>(20, 15, false); });
  EXPECT_EQ(0, browser::ResizePictures(catalog, {catalog.KeyOf(0)}));
  EXPECT_EQ(ReadWholeFile(path), original);

  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  SetParameterDialogMaker([](int32_t) { return std::make_unique<FixedResizeDialog>(20, 15, true); });
  EXPECT_EQ(1, browser::ResizePictures(catalog, {catalog.KeyOf(0)}));
  EXPECT_EQ(ReadWholeFile(path), original);
  EXPECT_EQ(folder_.Listing(), "keep.bmp");
  EXPECT_TRUE(catalog.changed.empty());
}

}  // namespace
