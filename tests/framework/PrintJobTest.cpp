// The print job printing planned pages to a PostScript file: the pages are
// planned on the printer's page at the job's resolution, each picture lands
// where it was planned, a failed page ends the job, and the picture's size
// in inches never divides by a missing height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceTesting.h"
#include "PostScriptTesting.h"
#include "TempFolder.h"
#include "framework/app/PrintJob.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/drawing/PrinterDevice.h"
#include "imagecore/base/TextString.h"

namespace {

using framework::DeviceRect;

constexpr int32_t kDotsPerInch = 300;

// A job that skips the dialog and prints letter pages at 300 dpi to the file.
class FileJob : public PrintJob {
 public:
  FileJob(const std::string& file, bool confirm) : PrintJob(0x10000), confirm_(confirm) {
    printtest::PrintLetterToFile(PrintData(), file, kDotsPerInch);
  }

 protected:
  bool RunPrintDialog() override { return confirm_; }

 private:
  bool confirm_;
};

// One picture a page at the planned rectangles; `failingPage` returns false.
class PicturePages : public PrintPages {
 public:
  PicturePages(std::vector<DeviceRect> rects, int32_t failingPage)
      : rects_(std::move(rects)), failingPage_(failingPage) {}

  int32_t PlanPages(PrinterDevice& device) override {
    planned = {device.Width(), device.Height(), device.DotsPerInch()};
    return static_cast<int32_t>(rects_.size());
  }
  bool DrawPage(PrinterDevice& device, int32_t page) override {
    if (page == failingPage_)
      return false;
    const DeviceRect& r = rects_[page - 1];
    auto image = imagetest::MakeImage(kImageRgb, 300, 200, [](int x, int y, int c) {
      return static_cast<uint8_t>(x + y + c * 80);
    });
    return device.StartPage() &&
           device.DrawImage(ShortRect{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                                      static_cast<int16_t>(r.right), static_cast<int16_t>(r.bottom)},
                            *image, nullptr) == kStatusOk &&
           device.EndPage();
  }

  std::vector<int32_t> planned;

 private:
  std::vector<DeviceRect> rects_;
  int32_t failingPage_;
};

TEST(PrintJob, PrintsPlannedPagesToAFileAtTheJobsResolution) {
  TempFolder folder;
  const std::string file = folder / "job.ps";
  FileJob job(file, true);
  ASSERT_TRUE(job.BeginPrinting(2, 0));
  const std::vector<DeviceRect> planned = {{300, 600, 900, 1000}, {150, 1500, 2400, 3000}};
  PicturePages pages(planned, 0);
  ASSERT_TRUE(job.Print(TextString("Two pages"), pages));

  // A letter page at 300 dpi.
  EXPECT_EQ(pages.planned, (std::vector<int32_t>{2550, 3300, kDotsPerInch}));
  EXPECT_EQ(printtest::ImageAreas(ReadWholeFile(file), kDotsPerInch), planned);
}

TEST(PrintJob, APageThatFailsEndsTheJob) {
  TempFolder folder;
  const std::string file = folder / "job.ps";
  FileJob job(file, true);
  ASSERT_TRUE(job.BeginPrinting(3, 0));
  PicturePages pages({{300, 600, 900, 1000}, {300, 600, 900, 1000}, {300, 600, 900, 1000}}, 2);
  EXPECT_FALSE(job.Print(TextString("Failing"), pages));
  const std::string postscript = ReadWholeFile(file);
  EXPECT_EQ(postscript.find("%%Page: 3"), std::string::npos);
}

TEST(PrintJob, TheDevicesAbandonEndsTheJob) {
  struct Abandoning : PrintPages {
    int32_t PlanPages(PrinterDevice&) override { return 3; }
    bool DrawPage(PrinterDevice& device, int32_t page) override {
      ++drawn;
      return page == 1 ? device.EndDoc(true) : true;
    }
    int drawn = 0;
  } pages;
  TempFolder folder;
  FileJob job(folder / "job.ps", true);
  ASSERT_TRUE(job.BeginPrinting(3, 0));
  EXPECT_FALSE(job.Print(TextString("Abandoned"), pages));
  EXPECT_EQ(pages.drawn, 1);
}

TEST(PrintJob, ADialogCancelledMakesNoDevice) {
  for (const bool confirm : {false, true}) {
    TempFolder folder;
    FileJob job(folder / "job.ps", confirm);
    EXPECT_EQ(job.BeginPrinting(1, 0), confirm);
    EXPECT_EQ(job.Device() != nullptr, confirm);
    double width = -1, height = -1;
    EXPECT_EQ(job.GetPageSizeInches(width, height), confirm);
  }
}

TEST(PrintJob, PictureSizeInInches) {
  struct Case {
    int32_t width, height, dotsPerInch;
    double widthInches, heightInches, ratio;
  };
  const Case cases[] = {
      {600, 400, 200, 3.0, 2.0, 1.5},
      {144, 72, 0, 2.0, 1.0, 2.0},     // no resolution counts as 72
      {300, 0, 150, 2.0, 0.0, 0.0},    // no height, no ratio
      {0, 300, 150, 0.0, 2.0, 0.0},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    FileJob job(folder / "job.ps", true);
    ASSERT_TRUE(job.BeginPrinting(1, 0));
    job.SetPageSize(c.width, c.height, c.dotsPerInch);
    double width = 0, height = 0;
    ASSERT_TRUE(job.GetPageSizeInches(width, height));
    EXPECT_DOUBLE_EQ(width, c.widthInches) << c.width;
    EXPECT_DOUBLE_EQ(height, c.heightInches) << c.height;
    EXPECT_DOUBLE_EQ(job.Ratio(), c.ratio) << c.width << "x" << c.height;
  }
}

}  // namespace
