#include <gtest/gtest.h>

#include <wx/notebook.h>

#include "AppTesting.h"
#include "framework/docview/SDXDocFrameWindow.h"

using namespace apptest;

namespace {

// What the contact sheets need of a page and its view: drawing on the
// surface after the buffered copy, the wheel, a second content window, a
// page hidden and shown again, and a close that is refused.
class SheetPage : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = folder_ / "page.bmp";
    picture_ = MakePicture(1500, 1300, 9);
    ASSERT_TRUE(picture_ && WritePictureFile(path, *picture_, kFileFormatBmp));
    doc_ = App().OpenImagePath(PathName(path.c_str()));
    ASSERT_NE(doc_, nullptr);
    view_ = ViewOf(doc_);
    frame_ = static_cast<SDXDocFrameWindow*>(view_->GetFrame());
    canvas_ = view_->Canvas();
    ASSERT_TRUE(PumpUntil([&] { return canvas_->GetClientSize().x > 100 && view_->Client().right > 100; }));
  }
  void TearDown() override {
    if (auto* framework = dynamic_cast<FrameworkDocument*>(doc_))
      framework->SetUserClosable(true);
    App().CloseAllDocuments();
    Pump(20);
  }

  static wxNotebook* Pages() { return App().MainFrame()->Pages(); }

  void Wheel(int rotation, wxMouseWheelAxis axis = wxMOUSE_WHEEL_VERTICAL) {
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.SetEventObject(canvas_);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.m_linesPerAction = 3;
    event.m_wheelAxis = axis;
    canvas_->GetEventHandler()->ProcessEvent(event);
  }

  TempFolder folder_;
  std::unique_ptr<GlobalMemoryImage> picture_;
  wxDocument* doc_ = nullptr;
  PictureView* view_ = nullptr;
  SDXDocFrameWindow* frame_ = nullptr;
  ViewCanvas* canvas_ = nullptr;
};

}  // namespace

TEST_F(SheetPage, WhatAViewDrawsOnTheSurfaceAfterTheBufferedCopyIsShown) {
  constexpr framework::DeviceColour kRed{230, 10, 20};
  ShortRect drawnArea;
  view_->surfaceDrawing = [&](framework::DeviceContext& surface, const ShortRect& area) {
    drawnArea = area;
    // Over the picture: the buffered copy, had it come later, would wipe it.
    surface.DrawRectangle({10, 10, 30, 30}, {0, kRed}, {framework::BrushKind::kSolid, kRed},
                          framework::RasterMode::kCopy);
  };
  view_->InvalidateArea(nullptr);
  canvas_->Refresh(false);
  const ShortRect corner(0, 0, 40, 40);
  std::vector<uint8_t> want = PixelsOf(*picture_, corner);
  for (int y = 10; y < 30; ++y) {
    for (int x = 10; x < 30; ++x) {
      uint8_t* pixel = &want[(y * 40 + x) * 3];
      pixel[0] = kRed.red;
      pixel[1] = kRed.green;
      pixel[2] = kRed.blue;
    }
  }
  std::vector<uint8_t> got;
  PumpUntil([&] {
    got = Screenshot(canvas_, 40, 40);
    return got == want;
  });
  EXPECT_TRUE(got == want);
  EXPECT_EQ(drawnArea, view_->Client());
}

// Two areas made invalid apart are drawn together as the box around both;
// the screen must get the whole box, not only the two areas: a sheet drew
// cells between them (their thumbnails had come), took them off its redraw
// queue, and they stayed blank on the screen.
TEST_F(SheetPage, WhatIsDrawnBetweenTwoInvalidAreasReachesTheScreen) {
  constexpr framework::DeviceColour kRed{230, 10, 20};
  Pump(100);
  view_->surfaceDrawing = [&](framework::DeviceContext& surface, const ShortRect& area) {
    surface.DrawRectangle({area.left, area.top, area.right, area.bottom}, {0, kRed},
                          {framework::BrushKind::kSolid, kRed}, framework::RasterMode::kCopy);
  };
  const ShortRect first(0, 0, 10, 10), second(60, 60, 70, 70);
  view_->InvalidateArea(&first);
  view_->InvalidateArea(&second);
  const std::vector<uint8_t> want = [&] {
    std::vector<uint8_t> red(70 * 70 * 3);
    for (size_t i = 0; i < red.size(); i += 3) {
      red[i] = kRed.red;
      red[i + 1] = kRed.green;
      red[i + 2] = kRed.blue;
    }
    return red;
  }();
  std::vector<uint8_t> got;
  PumpUntil([&] {
    got = Screenshot(canvas_, 70, 70);
    return got == want;
  });
  EXPECT_TRUE(got == want) << "the box between the two areas was drawn but not shown";
  view_->surfaceDrawing = nullptr;
}

TEST_F(SheetPage, TheWheelScrollsTheViewByItsLinesANotch) {
  // One line of each bar, as the scroll bars' arrows step.
  view_->OnScrollRequest(wxVERTICAL, framework::ScrollRequest::kLineForward, 0);
  const int32_t step = view_->Visible().top;
  view_->OnScrollRequest(wxVERTICAL, framework::ScrollRequest::kLineBack, 0);
  view_->OnScrollRequest(wxHORIZONTAL, framework::ScrollRequest::kLineForward, 0);
  const int32_t across = view_->Visible().left;
  view_->OnScrollRequest(wxHORIZONTAL, framework::ScrollRequest::kLineBack, 0);
  ASSERT_GT(step, 0);
  ASSERT_GT(across, 0);
  ASSERT_EQ(view_->Visible().top, 0);
  Wheel(-120);
  EXPECT_EQ(view_->Visible().top, 3 * step);
  // Half notches add up to one.
  Wheel(-60);
  EXPECT_EQ(view_->Visible().top, 3 * step);
  Wheel(-60);
  EXPECT_EQ(view_->Visible().top, 6 * step);
  Wheel(240);
  EXPECT_EQ(view_->Visible().top, 0);
  // At the top a turn up stays there.
  Wheel(120);
  EXPECT_EQ(view_->Visible().top, 0);
  Wheel(120, wxMOUSE_WHEEL_HORIZONTAL);
  EXPECT_EQ(view_->Visible().left, 3 * across);
}

TEST_F(SheetPage, APageShowsAnotherContentWindowInPlaceOfItsView) {
  auto* other = new wxWindow(frame_, wxID_ANY);
  other->Hide();
  frame_->SwapContent(view_, other);
  EXPECT_EQ(frame_->Content(), other);
  EXPECT_TRUE(other->IsShown());
  EXPECT_TRUE(other->IsEnabled());
  EXPECT_FALSE(canvas_->IsShown());
  EXPECT_FALSE(canvas_->IsEnabled());
  EXPECT_EQ(other->GetSize(), frame_->InnerArea().GetSize());
  frame_->SwapContent(view_, canvas_);
  EXPECT_TRUE(canvas_->IsShown());
  EXPECT_FALSE(other->IsShown());
  EXPECT_EQ(frame_->GetView(), view_);
}

TEST_F(SheetPage, AHiddenPageLeavesTheTabsAndComesBackWhole) {
  const size_t pages = Pages()->GetPageCount();
  frame_->HidePage();
  EXPECT_FALSE(frame_->IsPageShown());
  EXPECT_EQ(Pages()->GetPageCount(), pages - 1);
  EXPECT_EQ(doc_->GetFirstView(), view_);
  frame_->ShowPage();
  ASSERT_TRUE(frame_->IsPageShown());
  EXPECT_EQ(Pages()->GetPageCount(), pages);
  EXPECT_EQ(Pages()->GetCurrentPage(), frame_);
  EXPECT_EQ(Pages()->GetPageText(Pages()->GetSelection()), frame_->GetLabel());
}

TEST_F(SheetPage, ADocumentTheUserMayNotCloseStaysOpen) {
  auto* framework = dynamic_cast<FrameworkDocument*>(doc_);
  ASSERT_NE(framework, nullptr);
  framework->SetUserClosable(false);
  const size_t pages = Pages()->GetPageCount();
  EXPECT_FALSE(frame_->ClosePage());

  // The close command does nothing and shows disabled.
  wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
  close.SetEventObject(App().MainFrame());
  App().MainFrame()->GetEventHandler()->ProcessEvent(close);
  wxUpdateUIEvent update(wxID_CLOSE);
  update.SetEventObject(App().MainFrame());
  App().MainFrame()->GetEventHandler()->ProcessEvent(update);
  EXPECT_FALSE(update.GetEnabled());

  EXPECT_TRUE(App().CloseAllDocuments());
  Pump(20);
  EXPECT_EQ(Pages()->GetPageCount(), pages);
  EXPECT_EQ(App().DocManager()->GetDocumentsVector().size(), 1u);

  framework->SetUserClosable(true);
  EXPECT_TRUE(frame_->ClosePage());
  doc_ = nullptr;
  EXPECT_EQ(Pages()->GetPageCount(), pages - 1);
}
