#pragma once
// The contact-sheet application (browser/SheetStandIns.h) over the real disk
// plug-in of the build tree, folders of generated JPEG pictures, event
// pumping and screenshots under the virtual X server.

#include <wx/wx.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ScreenTesting.h"
#include "TempFolder.h"
#include "browser/SheetStandIns.h"
#include "browser/core/BrowserStrings.h"
#include "fileformats/JpegTesting.h"
#include "framework/app/DocumentKinds.h"
#include "framework/docview/SDXAppFrameWindow.h"
#include "framework/docview/ViewCanvas.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

namespace sheettest {

StandInServices& Services();

// --- the event loop and the screen

using screentest::Pump;
using screentest::PumpUntil;
using screentest::Screenshot;

// Lets a test's sheet go: its catalog released, the sheet closed.
inline void CloseSheet(SDXContactSheetDocument* doc) {
  if (!doc)
    return;
  doc->CloseCatalog();
  doc->SetUserClosable(true);
  App().CloseAllDocuments();
}

// --- pictures

// A JPEG of one colour.
inline void WriteSolidJpeg(const std::string& path, int width, int height, framework::DeviceColour colour) {
  const uint8_t channels[3] = {colour.red, colour.green, colour.blue};
  auto image = jpegtest::MakeImage(kImageRgb, width, height, [&](int, int, int c) { return channels[c]; });
  const jpegtest::Bytes bytes = jpegtest::Encode(*image);
  WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

// The main window's command, as a menu sends it.
void Command(int id);
// Whether the command shows enabled, and checked.
std::pair<bool, bool> CommandState(int id);

// A test with the disk sheet open on a folder.
class SheetTest : public ::testing::Test {
 protected:
  void TearDown() override;
  // Opens the sheet on the folder once its window has its size.
  void Open(const std::string& folder);
  // A click on the picture at `index` with the key flags.
  void Click(int32_t index, int flags);
  void SendMouse(wxEventType type, int x, int y, int flags = 0);

  TempFolder folder_;
  CorvaneDiskContactSheetDocument* doc_ = nullptr;
  SDXContactSheet* sheet_ = nullptr;
  ViewCanvas* canvas_ = nullptr;
};

}  // namespace sheettest
