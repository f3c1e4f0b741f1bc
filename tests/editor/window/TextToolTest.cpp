#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ToolWindowTesting.h"
#include "ScreenTesting.h"
#include "editor/core/undo/FloatingTextItem.h"
#include "editor/dialogs/AddTextDialog.h"
#include "editor/tools/TextTool.h"
#include "editor/tools/ToolCommands.h"
#include "framework/app/CommandIds.h"

using namespace imagewindowtest;
using apptest::Pump;
using apptest::PumpUntil;
using screentest::ModalAnswers;

namespace {

constexpr int16_t kWidth = 120;
constexpr int16_t kHeight = 80;

// An answer to the add-text dialog: the text in DejaVu Sans at 20 points,
// then OK (or Cancel).
ModalAnswers::Answer Typed(const char* text, int button = wxID_OK) {
  return [text, button](wxDialog& shown) {
    auto& dialog = static_cast<AddTextDialog&>(shown);
    dialog.Faces()->SetStringSelection("DejaVu Sans");
    dialog.Size()->SetValue("20");
    dialog.TextBox()->SetValue(text);
    ModalAnswers::Click(dialog, button);
  };
}

class TextToolTest : public ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    GlobalMemoryImage white;
    ASSERT_EQ(white.Create(kImageRgb, kWidth, kHeight, nullptr), kStatusOk);
    const uint8_t rgb[3] = {255, 255, 255};
    ASSERT_EQ(white.FillRectColor(rgb, white.Bounds(), kFormatThreeChannels, false), kStatusOk);
    path_ = folder_ / "white.bmp";
    view_ = OpenPicture(white, "white.bmp", kWidth);
    ASSERT_NE(view_, nullptr);
    ASSERT_FALSE(HasFailure());
    tool_ = static_cast<TextTool*>(ToolManager::Instance()->FindToolByKind(TextTool::kKind));
    ASSERT_NE(tool_, nullptr);
  }
  void Mouse(wxEventType type, ShortPoint point) { ToolWindowTest::Mouse(view_, type, point); }
  // Places a text through the tool's dialog.
  const FloatingTextItem* Place(const char* text) {
    ModalAnswers answers;
    answers.Add(Typed(text));
    Run(tools::kText);
    EXPECT_EQ(answers.Answered(), 1);
    return tool_->PlacedText();
  }
  // Pixels of the picture darker than mid grey, and whether any lies
  // outside `inside`.
  int DarkPixels(const ShortRect& inside, bool& outside) {
    Image& picture = *doc_->Model().GetBaseImage();
    std::vector<uint8_t> row(picture.Width() * 3);
    int dark = 0;
    outside = false;
    for (int16_t y = 0; y < picture.Height(); ++y) {
      EXPECT_EQ(picture.ReadRect(row.data(), picture.Width() * 3, ShortRect(0, y, picture.Width(), y + 1),
                                 kFormatThreeChannels, 1),
                kStatusOk);
      for (int16_t x = 0; x < picture.Width(); ++x)
        if (row[x * 3] < 128) {
          ++dark;
          outside = outside || !inside.Contains(x, y);
        }
    }
    return dark;
  }
  bool HoldsText() {
    auto* entry = static_cast<ItemListUndoEntry*>(doc_->Model().History().Current());
    return entry->NextItemOfKind(nullptr, FloatingItem::kText) != nullptr;
  }
  ImageTool* Active() { return ToolManager::Instance()->GetActiveTool(); }

  std::string path_;
  SDXImageView* view_ = nullptr;
  TextTool* tool_ = nullptr;
};

}  // namespace

TEST_F(TextToolTest, TextFloatsUntilAClickOutsideCommitsItAsOneUndoStep) {
  const FloatingTextItem* placed = Place("Hi");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(Active(), tool_);
  const ShortRect rect = placed->rect;
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0) << "at the top-left of the visible part";
  EXPECT_GT(rect.right, 10);
  bool outside = false;
  EXPECT_EQ(DarkPixels(rect, outside), 0) << "floating, not yet in the picture";

  Mouse(wxEVT_LEFT_DOWN, {kWidth - 5, kHeight - 5});
  Mouse(wxEVT_LEFT_UP, {kWidth - 5, kHeight - 5});
  EXPECT_EQ(Active(), nullptr) << "the tool ends";
  EXPECT_FALSE(HoldsText());
  EXPECT_GT(DarkPixels(rect, outside), 20);
  EXPECT_FALSE(outside);
  EXPECT_TRUE(doc_->IsModified());

  doc_->Model().Undo();
  EXPECT_EQ(DarkPixels(rect, outside), 0);
  EXPECT_FALSE(doc_->Model().CanUndo()) << "one step";
}

TEST_F(TextToolTest, UndoOrSaveWhileATextIsPlacedRemovesItUnrendered) {
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "undo");
    if (!save)
      doc_->Model().Invert();  // a step for the undo to take back
    ASSERT_NE(Place("Hi"), nullptr);
    if (save) {
      ASSERT_TRUE(doc_->Save());
    } else {
      doc_->Model().Undo();
    }
    EXPECT_EQ(tool_->PlacedText(), nullptr);
    EXPECT_FALSE(HoldsText());
    EXPECT_EQ(Active(), nullptr);
    bool outside = false;
    EXPECT_EQ(DarkPixels(ShortRect(), outside), 0) << "nothing rendered";
  }
  // The saved file holds no text either.
  const wxImage saved(wxString::FromUTF8(path_), wxBITMAP_TYPE_BMP);
  ASSERT_TRUE(saved.IsOk());
  const unsigned char* data = saved.GetData();
  EXPECT_EQ(*std::min_element(data, data + saved.GetWidth() * saved.GetHeight() * 3), 255);
}

TEST_F(TextToolTest, CancelOrAnEmptyTextAtActivationLeavesNoItemAndNoTool) {
  for (const auto& answer : {Typed("Hi", wxID_CANCEL), Typed("")}) {
    ModalAnswers answers;
    answers.Add(answer);
    Run(tools::kText);
    EXPECT_EQ(answers.Answered(), 1);
    EXPECT_EQ(tool_->PlacedText(), nullptr);
    EXPECT_FALSE(HoldsText());
    EXPECT_EQ(Active(), nullptr);
  }
}

TEST_F(TextToolTest, DraggingFarOutsideKeepsEightPixelsOnThePicture) {
  const FloatingTextItem* placed = Place("Hi");
  ASSERT_NE(placed, nullptr);
  const ShortRect before = placed->rect;
  Mouse(wxEVT_LEFT_DOWN, {2, 2});
  Mouse(wxEVT_MOTION, {-400, -300});
  Mouse(wxEVT_LEFT_UP, {-400, -300});
  EXPECT_EQ(placed->rect.right, 8);
  EXPECT_EQ(placed->rect.bottom, 8);
  EXPECT_EQ(placed->rect.right - placed->rect.left, before.right - before.left);
  EXPECT_EQ(placed->text.placement, placed->rect) << "the text is drawn where the item lies";

  Mouse(wxEVT_LEFT_DOWN, {4, 4});
  Mouse(wxEVT_MOTION, {600, 500});
  Mouse(wxEVT_LEFT_UP, {600, 500});
  EXPECT_EQ(placed->rect.left, kWidth - 8);
  EXPECT_EQ(placed->rect.top, kHeight - 8);
}

TEST_F(TextToolTest, DoubleClickEditsAgainCancelKeepsAndAnEmptyTextRemoves) {
  const FloatingTextItem* placed = Place("Hi");
  ASSERT_NE(placed, nullptr);
  const ShortRect first = placed->rect;
  {
    ModalAnswers answers;
    answers.Add(Typed("Hello there"));
    Mouse(wxEVT_LEFT_DCLICK, {2, 2});
    EXPECT_EQ(answers.Answered(), 1);
  }
  ASSERT_EQ(tool_->PlacedText(), placed);
  EXPECT_STREQ(placed->text.text.Text(), "Hello there");
  EXPECT_GT(placed->rect.right, first.right) << "measured again";
  EXPECT_EQ(placed->rect.left, first.left);
  {
    ModalAnswers answers;
    answers.Add(Typed("ignored", wxID_CANCEL));
    Mouse(wxEVT_LEFT_DCLICK, {2, 2});
  }
  EXPECT_STREQ(placed->text.text.Text(), "Hello there");
  EXPECT_EQ(Active(), tool_);
  {
    ModalAnswers answers;
    answers.Add(Typed(""));
    Mouse(wxEVT_LEFT_DCLICK, {2, 2});
  }
  EXPECT_EQ(tool_->PlacedText(), nullptr);
  EXPECT_FALSE(HoldsText());
  EXPECT_EQ(Active(), nullptr);
}

TEST_F(TextToolTest, ClosingTheWindowWithATextPlacedEndsTheTool) {
  ASSERT_NE(Place("Hi"), nullptr);
  App().CloseAllDocuments();
  Pump(20);
  doc_ = nullptr;
  EXPECT_EQ(Active(), nullptr);
  EXPECT_EQ(tool_->PlacedText(), nullptr);
}
