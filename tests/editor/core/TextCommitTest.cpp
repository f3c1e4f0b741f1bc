#include <gtest/gtest.h>

#include <memory>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/document/ImageDocumentHost.h"
#include "editor/core/document/ImageDocumentModel.h"
#include "editor/core/text/TextCommit.h"
#include "editor/core/text/TextDrag.h"
#include "editor/core/undo/FloatingTextItem.h"
#include "platform/MessageBox.h"

using namespace editortest;

namespace {

class QuietHost : public ImageDocumentHost {
 public:
  void SetModified(bool value) override { modified = value; }
  bool modified = false;
};

class TextCommitTest : public MaskTest {
 protected:
  void SetUp() override {
    MaskTest::SetUp();
    platform::ClearMessageBoxScript();
    ASSERT_TRUE(model_.InitNew(MakeBlank(40, 30)));
  }
  void TearDown() override {
    platform::ClearMessageBoxScript();
    MaskTest::TearDown();
  }

  // "ab" in black boxes 10 pixels tall, half a pixel more at its right end,
  // placed with its top-left at (x, y).
  FloatingTextItem& Place(int16_t x, int16_t y) {
    auto item = std::make_unique<FloatingTextItem>();
    item->text.text = "ab";
    item->text.style.height = 10;
    item->rect = ShortRect(x, y, static_cast<int16_t>(x + 11), static_cast<int16_t>(y + 10));
    return static_cast<FloatingTextItem&>(*model_.AddItem(std::move(item), false));
  }
  uint8_t Grey(int16_t x, int16_t y) {
    uint8_t value = 0;
    EXPECT_EQ(model_.GetBaseImage()->ReadRect(&value, 1, ShortRect(x, y, x + 1, y + 1), kFormatOneChannel, 1),
              kStatusOk);
    return value;
  }
  bool HoldsText() {
    auto* entry = static_cast<ItemListUndoEntry*>(model_.History().Current());
    return entry->NextItemOfKind(nullptr, FloatingItem::kText) != nullptr;
  }

  BoxRasterizer rasterizer_;
  QuietHost host_;
  ImageDocumentModel model_{host_};
};

TEST_F(TextCommitTest, RendersIntoThePictureAsOneUndoStep) {
  ASSERT_TRUE(CommitText(model_, Place(4, 6), rasterizer_));
  EXPECT_FALSE(HoldsText());
  EXPECT_FALSE(model_.HasFloatingSelection());
  EXPECT_TRUE(host_.modified);
  EXPECT_EQ(Grey(4, 6), 0);
  EXPECT_EQ(Grey(13, 15), 0);
  EXPECT_NEAR(Grey(14, 10), 127, 2) << "the half-covered column blends";
  EXPECT_EQ(Grey(3, 6), 255);
  EXPECT_EQ(Grey(4, 16), 255);

  model_.Undo();
  EXPECT_EQ(Grey(4, 6), 255);
  EXPECT_FALSE(model_.CanUndo()) << "one step";
  EXPECT_FALSE(HoldsText()) << "undo does not bring the floating text back";
}

TEST_F(TextCommitTest, TextOverTheEdgeIsCutByThePicture) {
  ASSERT_TRUE(CommitText(model_, Place(34, 25), rasterizer_));
  EXPECT_EQ(Grey(39, 29), 0);
  EXPECT_EQ(Grey(33, 29), 255);
}

TEST_F(TextCommitTest, FloatingPieceIsMergedFirstWithinTheSameStep) {
  ASSERT_TRUE(model_.LiftSelection(false));
  ASSERT_TRUE(model_.HasFloatingSelection());
  ASSERT_TRUE(CommitText(model_, Place(4, 6), rasterizer_));
  EXPECT_FALSE(model_.HasFloatingSelection());
  EXPECT_EQ(Grey(4, 6), 0);
  model_.Undo();
  EXPECT_TRUE(model_.HasFloatingSelection()) << "the piece floats again";
  EXPECT_EQ(Grey(4, 6), 255);
}

TEST_F(TextCommitTest, FailedRenderingOrTextOutsideLeavesPictureAndHistory) {
  const struct {
    const char* name;
    bool fail;
    int16_t x;
    size_t messages;
  } cases[] = {
      {"no bands", true, 4, 1},
      {"outside", false, 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ClearMessageBoxScript();
    rasterizer_.fail = c.fail;
    EXPECT_FALSE(CommitText(model_, Place(c.x, 6), rasterizer_));
    EXPECT_EQ(platform::MessageBoxLog().size(), c.messages);
    EXPECT_FALSE(HoldsText()) << "the text leaves the document either way";
    EXPECT_FALSE(model_.CanUndo());
    EXPECT_FALSE(model_.CanRedo());
    EXPECT_EQ(Grey(4, 6), 255);
  }
}

}  // namespace

namespace {

TEST(KeepTextReachableTest, AMarginOfTheTextStaysOnThePictureOnEachAxis) {
  const ShortPoint picture{100, 60};
  const ShortPoint margin{8, 16};
  const struct {
    ShortRect dragged;
    ShortRect kept;
  } cases[] = {
      {{10, 10, 40, 20}, {10, 10, 40, 20}},         // inside: as it is
      {{-300, 5, -270, 15}, {-22, 5, 8, 15}},       // far left: 8 across stay
      {{500, 5, 530, 15}, {92, 5, 122, 15}},        // far right
      {{10, -200, 40, -190}, {10, 6, 40, 16}},      // far up: 16 down stay
      {{10, 400, 40, 410}, {10, 44, 40, 54}},       // far down
      {{-50, 5, 150, 15}, {-50, 5, 150, 15}},       // wider than the picture, across it
      {{-25, -15, 5, -5}, {-22, 6, 8, 16}},         // a corner: both axes
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeepTextReachable(c.dragged, picture, margin), c.kept)
        << c.dragged.left << "," << c.dragged.top << "," << c.dragged.right << "," << c.dragged.bottom;
}

}  // namespace
