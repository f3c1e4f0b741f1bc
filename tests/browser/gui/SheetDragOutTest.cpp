// The sheet's pictures dragged out for real: the pointer pressed on a
// selected picture and carried out of the window onto another program's
// window, which reads the file list as a file manager does.

#include <gtest/gtest.h>

#include <filesystem>

#include "DropWindow.h"
#include "SheetTesting.h"

using namespace sheettest;

namespace {

class SheetDragOut : public SheetTest {
 protected:
  void SetUp() override {
    // The other window goes right of the program's, where nothing of ours lies.
    App().MainFrame()->SetSize(0, 0, 900, 700);
    Pump(50);
  }

  // The picture's cell centre on the screen.
  wxPoint CellCentre(int32_t index) const {
    const ShortRect cell = sheet_->CellRectByIndex(index);
    return canvas_->ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
  }
  std::string PathAt(int32_t index) const {
    TextString path;
    doc_->Pictures().ImagePath(doc_->KeyAt(index), &path);
    return path.Text();
  }
  int32_t IndexOfName(const std::string& name) const {
    for (int32_t i = 0; i < doc_->ImageCount(); ++i)
      if (std::filesystem::path(PathAt(i)).filename() == name)
        return i;
    return -1;
  }
};

TEST_F(SheetDragOut, TheSelectionReachesAnotherProgramAsFileUrisInSelectionOrder) {
  // Names a URI must escape, or the reader cuts them.
  const std::vector<std::string> names = {"d.jpg", "a b.jpg", "c#1.jpg", "e.jpg"};
  for (const std::string& name : names)
    WriteSolidJpeg(folder_ / name, 160, 120, {40, 90, 160});
  Open(folder_.Path());
  ASSERT_EQ(doc_->ImageCount(), 4);
  std::vector<std::string> selected;
  for (const char* name : {"d.jpg", "a b.jpg", "c#1.jpg"}) {
    const int32_t index = IndexOfName(name);
    ASSERT_GE(index, 0) << name;
    doc_->Select(doc_->KeyAt(index));
    selected.push_back(PathAt(index));
  }
  Pump(50);

  dragtest::DropWindow window({950, 200, 240, 240});
  ASSERT_TRUE(window.AwaitLine("ready"));
  const wxPoint from = CellCentre(IndexOfName("a b.jpg"));
  ASSERT_TRUE(dragtest::DragOnto(window, from));

  std::vector<std::string> received;
  for (const std::string& uri : window.Uris()) {
    received.push_back(dragtest::PathOfUri(uri));
    EXPECT_FALSE(received.back().empty()) << uri;
  }
  EXPECT_EQ(received, selected);
  // The other program copies; the pictures stay.
  EXPECT_EQ(folder_.Listing(), "a b.jpg c#1.jpg d.jpg e.jpg");
  EXPECT_EQ(doc_->SelectedCount(), 3);
}

}  // namespace
