// The window toolkit starts under the virtual display and draws into a bitmap.
#include <wx/wx.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

#include <gtest/gtest.h>

#include "WxTestEnvironment.h"

namespace {

TEST(WxSmoke, DrawsIntoAMemoryBitmap) {
  wxBitmap bitmap(8, 8, 24);
  {
    // The block ends the device context before the conversion, which releases the bitmap it had
    // selected.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    dc.DrawRectangle(0, 0, 4, 8);
  }
  wxImage image = bitmap.ConvertToImage();
  // Column 1 lies in the red rectangle (columns 0 to 3) and column 6 in the white rest; green is 0
  // in red and 255 in white.
  EXPECT_EQ(image.GetRed(1, 1), 255);
  EXPECT_EQ(image.GetGreen(1, 1), 0);
  EXPECT_EQ(image.GetGreen(6, 1), 255);
}

TEST(WxSmoke, OpensAFrame) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Snapdeck");
  frame->Show();
  // Lets the pending events of Show run before the frame is asked about its state.
  wxYield();
  EXPECT_TRUE(frame->IsShown());
  frame->Destroy();
}

}  // namespace
