#include <gtest/gtest.h>

#include <wx/notebook.h>
#include <wx/tooltip.h>

#include "ImageWindowTesting.h"
#include "framework/drawing/BufferDevice.h"
#include "imagecore/image/CopyImage.h"
#include "imagecore/image/ScaledView.h"

using namespace imagewindowtest;
using apptest::MakePicture;
using apptest::PixelsOf;
using apptest::Pump;
using apptest::PumpUntil;
using apptest::Screenshot;
using apptest::WritePictureFile;

namespace {

class ImageWindow : public ::testing::Test {
 protected:
  void SetUp() override { App().settings->imageWindowSize = 1; }
  void TearDown() override {
    App().CloseAllDocuments();
    Pump(20);
  }

  wxDocument* OpenPicture(const std::string& name, int16_t width, int16_t height, int seed) {
    const std::string path = folder_ / name;
    picture_ = MakePicture(width, height, seed);
    EXPECT_TRUE(picture_ && WritePictureFile(path, *picture_, kFileFormatBmp));
    return App().OpenImagePath(PathName(path.c_str()));
  }

  // What the canvas shows of its top-left, once it shows `want`.
  static std::vector<uint8_t> ShownOnceEqual(ViewCanvas* canvas, const std::vector<uint8_t>& want, int width,
                                             int height) {
    std::vector<uint8_t> got;
    PumpUntil([&] {
      got = Screenshot(canvas, width, height);
      return got == want;
    });
    return got;
  }

  TempFolder folder_;
  std::unique_ptr<GlobalMemoryImage> picture_;
};

}  // namespace

TEST_F(ImageWindow, ShowsThePictureAtOneToOneAndReducedAtOneToTwo) {
  App().settings->imageWindowSize = 0;
  SDXImageView* view = ImageViewOf(OpenPicture("shown.bmp", 90, 70, 3));
  ASSERT_NE(view, nullptr);
  ViewCanvas* canvas = view->Canvas();
  ASSERT_TRUE(PumpUntil([&] { return canvas->GetClientSize().x >= 90 && canvas->GetClientSize().y >= 70; }));
  EXPECT_EQ(view->GetZoom(), (ZoomRatio{1, 1}));
  const ShortRect whole(0, 0, 90, 70);
  const std::vector<uint8_t> actual = PixelsOf(*picture_, whole);
  EXPECT_TRUE(ShownOnceEqual(canvas, actual, 90, 70) == actual);

  view->SetZoom({1, 2});
  view->UpdateLayout();
  GlobalMemoryImage reduced;
  ASSERT_EQ(reduced.Create(kImageRgb, 45, 35, nullptr), kStatusOk);
  ASSERT_EQ(CopyImageRect(reduced, ShortRect(0, 0, 45, 35), *picture_, whole, kFormatThreeChannels, false, nullptr,
                          kScaleNearest),
            kStatusOk);
  const std::vector<uint8_t> half = PixelsOf(reduced, ShortRect(0, 0, 45, 35));
  EXPECT_TRUE(ShownOnceEqual(canvas, half, 45, 35) == half);
}

TEST_F(ImageWindow, PageShowsTheFileNameWithTheZoomAndThePathAsTooltip) {
  App().settings->imageWindowSize = 0;
  wxDocument* doc = OpenPicture("titled.bmp", 40, 30, 1);
  ASSERT_NE(doc, nullptr);
  SDXImageFrameWindow* frame = FrameOf(doc);
  ASSERT_NE(frame, nullptr);
  wxNotebook* pages = App().MainFrame()->Pages();
  const int index = pages->FindPage(frame);
  ASSERT_NE(index, wxNOT_FOUND);
  EXPECT_EQ(pages->GetPageText(index), "titled.bmp (100%)");
  ASSERT_NE(frame->GetToolTip(), nullptr);
  EXPECT_EQ(frame->GetToolTip()->GetTip(), wxString(folder_ / "titled.bmp"));

  ImageViewOf(doc)->SetZoom({1, 2});
  ImageViewOf(doc)->UpdateLayout();
  EXPECT_EQ(pages->GetPageText(index), "titled.bmp (50%)");
}

TEST_F(ImageWindow, TitleSuffixes) {
  wxDocument* doc = OpenPicture("suffix.bmp", 20, 20, 1);
  SDXImageFrameWindow* frame = FrameOf(doc);
  ASSERT_NE(frame, nullptr);
  struct Case {
    ZoomRatio zoom;
    const char* base;     // the image frame's
    const char* program;  // the program's frame, which always shows it
  };
  const Case cases[] = {
      {{1, 1}, "", " (100%)"}, {{1, 2}, " (50%)", " (50%)"}, {{4, 1}, " (400%)", " (400%)"},
      {{1, 3}, " (33%)", " (33%)"}, {{1, 8}, " (12%)", " (12%)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame->SDXImageFrameWindow::TitleSuffix(c.zoom), c.base) << c.zoom.numerator << ":" << c.zoom.denominator;
    EXPECT_EQ(frame->TitleSuffix(c.zoom), c.program) << c.zoom.numerator << ":" << c.zoom.denominator;
  }
}

TEST_F(ImageWindow, FitChoosesTheZoomThatFitsTheArea) {
  struct Case {
    int16_t width, height;
    uint32_t imageWindowSize;
    ZoomRatio zoom;
    ShortRect wanted;
  };
  const ShortRect area(0, 0, 800, 600);
  const Case cases[] = {
      {3000, 2000, 1, {1, 4}, ShortRect(0, 0, 750, 500)},
      {9000, 40, 1, {1, 8}, ShortRect(0, 0, 800, 5)},  // the limit, though it does not fit
      {801, 600, 1, {1, 2}, ShortRect(0, 0, 400, 300)},
      {800, 600, 1, {1, 1}, ShortRect(0, 0, 800, 600)},
      {3000, 2000, 0, {1, 1}, ShortRect(0, 0, 800, 600)},  // actual size, cut to the area
  };
  for (const Case& c : cases) {
    App().settings->imageWindowSize = c.imageWindowSize;
    wxDocument* doc = OpenPicture("fit.bmp", c.width, c.height, 2);
    ASSERT_NE(doc, nullptr) << c.width;
    ShortRect wanted;
    ASSERT_TRUE(FrameOf(doc)->AdjustContentRect(area, area, wanted)) << c.width;
    EXPECT_EQ(ImageViewOf(doc)->GetZoom(), c.zoom) << c.width << " setting " << c.imageWindowSize;
    EXPECT_EQ(wanted, c.wanted) << c.width << " setting " << c.imageWindowSize;
    App().CloseAllDocuments();
    Pump(10);
  }
}

TEST_F(ImageWindow, OpeningAPictureLargerThanThePageZoomsOut) {
  wxDocument* doc = OpenPicture("large.bmp", 4000, 300, 4);
  ASSERT_NE(doc, nullptr);
  SDXImageView* view = ImageViewOf(doc);
  ASSERT_TRUE(PumpUntil([&] { return FrameOf(doc)->IsLaidOut(); }));
  const wxRect inner = FrameOf(doc)->InnerArea();
  const ZoomRatio zoom = view->GetZoom();
  EXPECT_EQ(zoom.numerator, 1);
  EXPECT_EQ(zoom.denominator, std::min(8, (4000 + inner.width - 1) / inner.width));
  wxNotebook* pages = App().MainFrame()->Pages();
  EXPECT_EQ(pages->GetPageText(pages->FindPage(FrameOf(doc))),
            wxString::Format("large.bmp (%d%%)", 100 / zoom.denominator));
}

TEST_F(ImageWindow, AFitMadeAtAProvisionalSizeIsMadeAgainUntilTheUserZooms) {
  wxDocument* doc = OpenPicture("wide.bmp", 400, 100, 5);
  ASSERT_NE(doc, nullptr);
  SDXImageView* view = ImageViewOf(doc);
  SDXDocFrameWindow* frame = FrameOf(doc);
  ASSERT_TRUE(PumpUntil([&] { return frame->IsLaidOut(); }));
  auto zoomAt = [&](wxSize size) {
    frame->SetSize(size);
    frame->RecalcLayout();
    return view->GetZoom().denominator;
  };

  // While the fit holds, each new page size fits again: the toolkit's
  // provisional few pixels zoom out, the real size zooms back in.
  EXPECT_EQ(zoomAt(wxSize(800, 600)), 1);
  EXPECT_EQ(zoomAt(wxSize(40, 40)), 8);
  EXPECT_EQ(zoomAt(wxSize(800, 600)), 1);

  // Once the user chose a zoom, a new size keeps it.
  view->SetZoom({1, 2});
  EXPECT_EQ(zoomAt(wxSize(40, 40)), 2);
  EXPECT_EQ(zoomAt(wxSize(800, 600)), 2);
}

TEST_F(ImageWindow, WindowPointsAtOneToEightConvertWithoutWrapping) {
  SDXImageView* view = ImageViewOf(OpenPicture("eighth.bmp", 64, 48, 5));
  ASSERT_NE(view, nullptr);
  view->SetZoom({1, 8});
  view->UpdateLayout();
  // The picture is smaller than the page, so nothing is scrolled.
  const struct {
    ShortPoint window;
    ShortPoint picture;
  } cases[] = {
      {{3, 2}, {24, 16}},
      {{4095, 4096}, {32760, 32767}},
      {{5000, 30000}, {32767, 32767}},
      {{-5000, -1}, {-32768, -8}},
  };
  for (const auto& c : cases) {
    const ShortPoint got = view->ViewToImagePoint(c.window, false);
    EXPECT_EQ(got.x, c.picture.x) << c.window.x;
    EXPECT_EQ(got.y, c.picture.y) << c.window.y;
  }
}

namespace {

// Refuses, as if memory were short, every drawing larger than 256 x 256
// pixels, and keeps the places of those it made.
class ShortOfMemoryDevice : public BufferDevice {
 public:
  ImageStatus DrawImageRect(const ShortRect& destination, Image&, const ShortRect&, ProgressScope*) override {
    if (destination.right - destination.left > 256 || destination.bottom - destination.top > 256)
      return kStatusNoMemory;
    drawn.push_back(destination);
    return kStatusOk;
  }
  std::vector<ShortRect> drawn;
};

}  // namespace

TEST_F(ImageWindow, ADrawingTooLargeForMemoryIsMadeAgainInTiles) {
  App().settings->imageWindowSize = 0;
  SDXImageView* view = ImageViewOf(OpenPicture("large.bmp", 600, 300, 6));
  ASSERT_NE(view, nullptr);
  ShortOfMemoryDevice device;
  view->DrawContent(device, ShortRect(10, 20, 590, 290));
  // The area grown by a pixel, in tiles row by row from its top-left.
  const std::vector<ShortRect> expected{
      ShortRect(9, 19, 265, 275),   ShortRect(265, 19, 521, 275),   ShortRect(521, 19, 591, 275),
      ShortRect(9, 275, 265, 291),  ShortRect(265, 275, 521, 291),  ShortRect(521, 275, 591, 291),
  };
  EXPECT_EQ(device.drawn, expected);
}
