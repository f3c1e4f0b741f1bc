#pragma once
// A page of the editor's test application for the tool tests: opens a
// picture written to a file, sends menu commands and mouse events to it, and
// closes it without asking to save.

#include <gtest/gtest.h>

#include <string>

#include "ImageWindowTesting.h"
#include "TempFolder.h"
#include "framework/app/CommandIds.h"

namespace imagewindowtest {

class ToolWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { App().settings->imageWindowSize = 0; }
  void TearDown() override {
    if (ToolManager* tools = ToolManager::Instance())
      tools->DeactivateActiveTool();
    Close();
  }

  void Close() {
    if (doc_)
      doc_->Modify(false);
    App().CloseAllDocuments();
    doc_ = nullptr;
    apptest::Pump(20);
  }

  // Writes `picture` to `name` in the test folder and opens it; waits until
  // the canvas is `shownWidth` wide.
  SDXImageView* OpenPicture(Image& picture, const char* name, int shownWidth) {
    const std::string path = folder_ / name;
    EXPECT_TRUE(apptest::WritePictureFile(path, picture, kFileFormatBmp));
    doc_ = dynamic_cast<SDXImageDocument*>(App().OpenImagePath(PathName(path.c_str())));
    SDXImageView* view = ImageViewOf(doc_);
    EXPECT_NE(view, nullptr);
    if (view) {
      EXPECT_TRUE(apptest::PumpUntil([&] { return view->Canvas()->GetClientSize().x >= shownWidth; }));
    }
    return view;
  }

  void Run(int32_t command) {
    wxCommandEvent event(wxEVT_MENU, framework::WxIdOf(command));
    doc_->ProcessEvent(event);
  }

  // A synthetic mouse event on the view's canvas at a picture point (1:1).
  void Mouse(SDXImageView* view, wxEventType type, ShortPoint point, bool control = false) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(point.x, point.y));
    event.SetControlDown(control);
    event.SetLeftDown(type != wxEVT_LEFT_UP);
    event.SetEventObject(view->Canvas());
    view->Canvas()->ProcessWindowEvent(event);
  }

  TempFolder folder_;
  SDXImageDocument* doc_ = nullptr;
};

}  // namespace imagewindowtest
