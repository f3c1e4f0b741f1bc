// A contact sheet's Print command over the real disk plug-in: the pages of
// an index print and of single pictures written to a PostScript file at
// 300 dpi land on the planned rectangles; one selected picture gives the
// dialog its size; the command waits for pictures; each layout's pages carry
// the sheet's captions (drawn on a recording printer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PostScriptTesting.h"
#include "SheetTesting.h"
#include "browser/SheetPrintPages.h"
#include "browser/SheetPrinting.h"
#include "browser/core/PictureFilesTesting.h"
#include "browser/core/SortKeys.h"
#include "browser/core/GridPrintLayout.h"
#include "browser/core/IndexPrintLayout.h"
#include "framework/app/SinglePicturePrint.h"
#include "framework/drawing/PrinterDevice.h"
#include "framework/drawing/RecordingDeviceContext.h"
#include "fileformats/PropertyDates.h"
#include "framework/hooks/CommandNumbers.h"

using namespace sheettest;

namespace {

constexpr int32_t kDotsPerInch = 300;

// A job that prints letter pages to the file with the choices given, its
// dialog confirmed at once.
class FilePrintJob : public PrintJob {
 public:
  FilePrintJob(const std::string& file, int32_t mode, bool header, bool footer, double widthInches,
               int32_t perPage)
      : PrintJob(kDiskSheetKind), mode_(mode), header_(header), footer_(footer), width_(widthInches),
        perPage_(perPage) {
    printtest::PrintLetterToFile(PrintData(), file, kDotsPerInch);
  }
  int32_t PrintMode() const override { return mode_; }
  bool Header() const override { return header_; }
  bool Footer() const override { return footer_; }
  int32_t PicturesPerPage() const override { return perPage_; }

  static inline int32_t counted = 0;
  static inline int32_t selection = -1;
  static inline double ratio = 0;

 protected:
  bool RunPrintDialog() override {
    counted = Count();
    selection = Selection();
    ratio = Ratio();
    widthInches_ = width_;
    heightInches_ = 0;
    return true;
  }

 private:
  int32_t mode_;
  bool header_, footer_;
  double width_;
  int32_t perPage_;
};

class SheetPrint : public SheetTest {
 protected:
  void SetUp() override {
    Services().Settings().thumbnailSize = 0;
    Services().Settings().thumbnailSort = kSortByName;
    WriteSolidJpeg(folder_ / "a.jpg", 320, 240, {200, 40, 40});
    WriteSolidJpeg(folder_ / "b.jpg", 120, 240, {40, 200, 40});
    WriteSolidJpeg(folder_ / "c.jpg", 300, 100, {40, 40, 200});
  }
  void TearDown() override {
    App().printJobs = nullptr;
    SheetTest::TearDown();
  }
  // Prints through the command with a job of the choices; the pages'
  // picture areas.
  std::vector<framework::DeviceRect> Print(int32_t mode, bool header, bool footer, double widthInches = 0,
                                           int32_t perPage = 4) {
    const std::string file = printFolder_ / "sheet.ps";
    App().printJobs = [=](uint32_t) {
      return std::make_unique<FilePrintJob>(file, mode, header, footer, widthInches, perPage);
    };
    Command(commands::kFilePrint);
    return printtest::ImageAreas(ReadWholeFile(file), kDotsPerInch);
  }

  TempFolder printFolder_;
};

// The printer places a picture it stretches itself on a pixel of the
// picture's resolution: within one printer pixel of the plan.
void ExpectPlaced(const framework::DeviceRect& printed, const framework::DeviceRect& planned) {
  EXPECT_EQ(printed.Width(), planned.Width());
  EXPECT_EQ(printed.Height(), planned.Height());
  EXPECT_NEAR(printed.left, planned.left, 1);
  EXPECT_NEAR(printed.top, planned.top, 1);
}

framework::DeviceRect Union(const std::vector<framework::DeviceRect>& rects) {
  framework::DeviceRect all = rects.front();
  for (const auto& r : rects)
    all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
           std::max(all.bottom, r.bottom)};
  return all;
}

// The texts every page of the print shows, drawn on a letter page at
// 300 dpi, empty ones left out.
std::vector<std::string> PrintedTexts(PrintJob& job, std::vector<browser::SheetPrintPicture> pictures) {
  framework::RecordingDeviceContext dc;
  dc.caps = {2550, 3300, kDotsPerInch, 24, -1};
  PrinterDevice device;
  device.Attach(&dc);
  browser::SheetPrintPages pages(job, std::move(pictures));
  const int32_t count = pages.PlanPages(device);
  for (int32_t page = 1; page <= count; ++page)
    EXPECT_TRUE(pages.DrawPage(device, page));
  std::vector<std::string> texts;
  for (const framework::RecordedCall* call : dc.CallsOf(framework::RecordedCall::Kind::kDrawText))
    if (!call->text.empty())
      texts.push_back(call->text);
  return texts;
}

}  // namespace

TEST_F(SheetPrint, PagesCarryTheSheetsCaptions) {
  const auto image = jpegtest::MakeImage(kImageRgb, 64, 48);
  const std::string dated = folder_ / "dated.jpg";
  browser_test::WritePicture(dated, kFileFormatExifJpeg, *image, [](SDXImageDocFile& file) {
    browser_test::SetText(file, kPropDateTimeOriginal, "2001:03:05 09:05:03");
  });
  fileformats::LocaleInfo locale;
  locale.shortDatePicture = "dd.MM.yyyy";
  fileformats::SetLocaleProvider([locale] { return locale; });
  Open(folder_.Path());
  Click(3, 0);                 // dated.jpg
  Click(0, kKeyFlagControl);  // a.jpg
  const std::string folder = folder_.Path() + "/";

  struct LayoutCase {
    const char* name;
    int32_t mode;
    std::vector<std::string> texts;
  };
  const LayoutCase cases[] = {
      {"one a page: the path above each", 0, {folder + "dated.jpg", folder + "a.jpg"}},
      {"index print: the folder, then each name and capture date", 1,
       {folder, "dated.jpg", "05.03.2001", "a.jpg"}},
      {"index layout: the folder above the page", 2, {folder}},
  };
  for (const LayoutCase& test : cases) {
    FilePrintJob job(printFolder_ / "unused.ps", test.mode, true, false, 0, 4);
    EXPECT_EQ(PrintedTexts(job, browser::SheetPicturesToPrint(*doc_)), test.texts) << test.name;
  }
  fileformats::SetLocaleProvider(nullptr);
}

TEST_F(SheetPrint, AnIndexPrintPutsEveryPictureInItsPlannedCell) {
  Open(folder_.Path());
  const std::vector<framework::DeviceRect> pages = Print(1, true, true);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(FilePrintJob::counted, 3);
  EXPECT_EQ(FilePrintJob::selection, 0);
  const browser::GridPrintLayout grid({2550, 3300, kDotsPerInch, true, true}, false);
  ASSERT_EQ(grid.Columns(), 3);
  EXPECT_EQ(pages[0], Union({grid.PictureRect(0, 320, 240), grid.PictureRect(1, 120, 240),
                             grid.PictureRect(2, 300, 100)}));
}

TEST_F(SheetPrint, SinglePicturesPrintOneAPageAtTheChosenWidth) {
  Open(folder_.Path());
  Click(2, 0);
  Click(0, kKeyFlagControl);
  const std::vector<framework::DeviceRect> pages = Print(0, false, false, 2);
  EXPECT_EQ(FilePrintJob::counted, 2);
  EXPECT_EQ(FilePrintJob::selection, 1);
  ASSERT_EQ(pages.size(), 2u);
  // In the order of selection: c.jpg (3:1), then a.jpg (4:3).
  const framework::PrintedPage letter{2550, 3300, kDotsPerInch, false, false};
  ExpectPlaced(pages[0], framework::PlaceSinglePicture(letter, {2, 2.0 / 3}).picture);
  ExpectPlaced(pages[1], framework::PlaceSinglePicture(letter, {2, 1.5}).picture);
  EXPECT_EQ(pages[1].Width(), 2 * kDotsPerInch);
}

TEST_F(SheetPrint, AnIndexLayoutOfThreeAPageGoesOnToASecondPage) {
  WriteSolidJpeg(folder_ / "d.jpg", 200, 200, {90, 90, 90});
  Open(folder_.Path());
  const std::vector<framework::DeviceRect> pages = Print(2, true, true, 0, 3);
  ASSERT_EQ(pages.size(), 2u);
  browser::IndexPrintLayout layout;
  ASSERT_TRUE(layout.Setup(2550, 3300, kDotsPerInch, 3, 8, 8));
  // The last picture alone in the first cell of the second page.
  EXPECT_EQ(pages[1], layout.PictureRect(200, 200));
  EXPECT_EQ(pages[0].left, layout.PictureRect(320, 240).left);
  EXPECT_EQ(pages[0].top, layout.PictureRect(320, 240).top);
}

TEST_F(SheetPrint, OneSelectedPictureGivesTheDialogItsSize) {
  Open(folder_.Path());
  Click(1, 0);
  const std::vector<framework::DeviceRect> pages = Print(0, false, false);
  EXPECT_DOUBLE_EQ(FilePrintJob::ratio, 0.5);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Width() * 2, pages[0].Height());
}

TEST_F(SheetPrint, PrintWaitsForPictures) {
  TempFolder empty;
  Open(empty.Path());
  EXPECT_FALSE(CommandState(commands::kFilePrint).first);
  ASSERT_TRUE(doc_->OpenLocation(TextString(folder_.Path().c_str()), 0));
  EXPECT_TRUE(CommandState(commands::kFilePrint).first);
}
