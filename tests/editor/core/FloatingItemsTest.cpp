#include <gtest/gtest.h>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/undo/FloatingBitmapItem.h"
#include "editor/core/undo/FloatingTextItem.h"
#include "editor/core/undo/ItemListUndoEntry.h"
#include "editor/core/undo/UndoList.h"
#include "imagecore/tmm/TiledImage.h"

namespace {

class FloatingItemsTest : public editortest::TmmRunning {
 protected:
  static std::unique_ptr<FloatingBitmapItem> BitmapItem(int16_t width, int16_t height, uint8_t value) {
    auto image = std::make_unique<TiledImage>();
    EXPECT_EQ(image->Create(kImageGrey, width, height, nullptr), kStatusOk);
    EXPECT_EQ(image->FillRectValue(value, image->Bounds(), kFormatOneChannel, false), kStatusOk);
    auto item = std::make_unique<FloatingBitmapItem>(std::move(image));
    item->rect = ShortRect(5, 6, int16_t(5 + width), int16_t(6 + height));
    return item;
  }

  static uint8_t PixelAt(Image& image, int16_t x, int16_t y) {
    uint8_t value = 0;
    EXPECT_EQ(image.ReadRect(&value, 1, ShortRect(x, y, int16_t(x + 1), int16_t(y + 1)), kFormatOneChannel, 1),
              kStatusOk);
    return value;
  }
};

TEST_F(FloatingItemsTest, NewItemsTakeNewIdsAndClonesKeepThem) {
  auto first = BitmapItem(4, 4, 10);
  auto second = BitmapItem(4, 4, 10);
  EXPECT_NE(first->Id(), second->Id());
  first->erase = true;
  std::unique_ptr<FloatingItem> clone = first->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Id(), first->Id());
  EXPECT_EQ(clone->rect, first->rect);
  EXPECT_TRUE(clone->erase);
  EXPECT_EQ(clone->GetKind(), FloatingItem::kBitmap);
}

TEST_F(FloatingItemsTest, ABitmapClonesPixelsAreItsOwn) {
  auto item = BitmapItem(8, 8, 10);
  std::unique_ptr<FloatingItem> clone = item->Clone();
  ASSERT_NE(clone, nullptr);
  Image* copy = static_cast<FloatingBitmapItem&>(*clone).GetImage();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, item->GetImage());
  ASSERT_EQ(copy->FillRectValue(99, ShortRect(0, 0, 2, 2), kFormatOneChannel, false), kStatusOk);
  EXPECT_EQ(PixelAt(*copy, 1, 1), 99);
  EXPECT_EQ(PixelAt(*item->GetImage(), 1, 1), 10);
}

TEST_F(FloatingItemsTest, ATextClonesText) {
  FloatingTextItem item;
  item.text.text = TextString("Summer\r\n1999");
  item.text.placement = ShortRect(10, 20, 110, 60);
  item.text.colour = {200, 10, 30};
  item.text.pointSize = 240;
  std::unique_ptr<FloatingItem> clone = item.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetKind(), FloatingItem::kText);
  EXPECT_EQ(clone->Id(), item.Id());
  const TextObject& copied = static_cast<FloatingTextItem&>(*clone).text;
  EXPECT_STREQ(copied.text.Text(), "Summer\r\n1999");
  EXPECT_EQ(copied.placement, item.text.placement);
  EXPECT_EQ(copied.colour, item.text.colour);
  EXPECT_EQ(copied.pointSize, 240);
}

TEST_F(FloatingItemsTest, ContainsPointExcludesRightAndBottom) {
  auto item = BitmapItem(4, 3, 0);  // (5, 6) - (9, 9)
  EXPECT_TRUE(item->ContainsPoint(5, 6));
  EXPECT_TRUE(item->ContainsPoint(8, 8));
  EXPECT_FALSE(item->ContainsPoint(9, 8));
  EXPECT_FALSE(item->ContainsPoint(8, 9));
}

// A view at zoom 2 that records what the items draw.
class RecordingCanvas : public ItemCanvas {
 public:
  ShortRect ViewToImage(const ShortRect& r) const override {
    return ShortRect(int16_t(r.left / 2), int16_t(r.top / 2), int16_t((r.right + 1) / 2), int16_t((r.bottom + 1) / 2));
  }
  ShortRect ImageToView(const ShortRect& r) const override {
    return ShortRect(int16_t(2 * r.left), int16_t(2 * r.top), int16_t(2 * r.right), int16_t(2 * r.bottom));
  }
  ImageStatus DrawImageRect(const ShortRect& destination, Image& image, const ShortRect& source) override {
    images.push_back({destination, source});
    drawn = &image;
    return kStatusWrongType;  // handed back by Draw
  }
  ImageStatus DrawText(const TextObject& text, const ShortRect& area, const ShortRect& clip) override {
    texts.push_back({area, clip});
    drawnText = &text;
    return kStatusOk;
  }

  std::vector<std::pair<ShortRect, ShortRect>> images, texts;
  Image* drawn = nullptr;
  const TextObject* drawnText = nullptr;
};

TEST_F(FloatingItemsTest, ABitmapDrawsItsPartUnderTheUpdate) {
  auto item = BitmapItem(8, 8, 10);  // its pixels cover (5, 6) - (13, 14)
  item->rect.right = 7;              // the image's size counts, not the rectangle's
  RecordingCanvas canvas;
  EXPECT_EQ(item->Draw(canvas, ShortRect(0, 0, 20, 20)), kStatusWrongType);
  ASSERT_EQ(canvas.images.size(), 1u);
  EXPECT_EQ(canvas.images[0].first, ShortRect(10, 12, 20, 20));
  EXPECT_EQ(canvas.images[0].second, ShortRect(0, 0, 5, 4));
  EXPECT_EQ(canvas.drawn, item->GetImage());
  EXPECT_EQ(item->Draw(canvas, ShortRect(40, 40, 60, 60)), kStatusOk);
  EXPECT_EQ(canvas.images.size(), 1u);
}

TEST_F(FloatingItemsTest, ATextDrawsWithinItsRectangle) {
  FloatingTextItem item;
  item.rect = ShortRect(2, 2, 6, 4);
  RecordingCanvas canvas;
  EXPECT_EQ(item.Draw(canvas, ShortRect(0, 0, 8, 8)), kStatusOk);
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].first, ShortRect(2, 2, 4, 4));
  EXPECT_EQ(canvas.texts[0].second, ShortRect(0, 0, 8, 8));
  EXPECT_EQ(canvas.drawnText, &item.text);
  EXPECT_EQ(item.Draw(canvas, ShortRect(20, 0, 30, 8)), kStatusOk);
  EXPECT_EQ(canvas.texts.size(), 1u);
}

TEST_F(FloatingItemsTest, EntryFindsItemsByKindAndId) {
  ItemListUndoEntry entry;
  FloatingItem* base = entry.AddItem(BitmapItem(4, 4, 0));
  FloatingItem* text = entry.AddItem(std::make_unique<FloatingTextItem>());
  FloatingItem* piece = entry.AddItem(BitmapItem(2, 2, 0));
  EXPECT_EQ(entry.NextItemOfKind(nullptr, FloatingItem::kBitmap), base);
  EXPECT_EQ(entry.NextItemOfKind(base, FloatingItem::kBitmap), piece);
  EXPECT_EQ(entry.NextItemOfKind(piece, FloatingItem::kBitmap), nullptr);
  EXPECT_EQ(entry.NextItemOfKind(nullptr, FloatingItem::kText), text);
  FloatingTextItem stranger;
  EXPECT_EQ(entry.NextItemOfKind(&stranger, FloatingItem::kBitmap), nullptr);
  EXPECT_EQ(entry.FindItemById(piece->Id()), piece);
  EXPECT_EQ(entry.FindItemById(stranger.Id()), nullptr);
  EXPECT_EQ(entry.GetItem(2), piece);
  EXPECT_EQ(entry.GetItem(3), nullptr);

  std::unique_ptr<FloatingItem> taken = entry.RemoveItem(text);
  EXPECT_EQ(taken.get(), text);
  EXPECT_EQ(entry.GetItem(1), piece);
  EXPECT_EQ(entry.RemoveItem(text), nullptr);
}

TEST_F(FloatingItemsTest, ASnapshotCopiesEveryItemUnderItsId) {
  UndoList list;
  auto entry = std::make_unique<ItemListUndoEntry>();
  const int32_t baseId = entry->AddItem(BitmapItem(8, 8, 50))->Id();
  const int32_t textId = entry->AddItem(std::make_unique<FloatingTextItem>())->Id();
  list.Push(std::move(entry));
  ASSERT_TRUE(list.PushSnapshot());
  auto& before = static_cast<ItemListUndoEntry&>(*list.Previous());
  auto& after = static_cast<ItemListUndoEntry&>(*list.Current());
  ASSERT_EQ(after.Count(), 2);
  EXPECT_EQ(after.GetItem(0)->Id(), baseId);
  EXPECT_EQ(after.GetItem(1)->Id(), textId);
  EXPECT_NE(after.GetItem(0), before.GetItem(0));
}

// Leaving the piece out would make it vanish from the picture in the new
// state; the snapshot fails instead and the list stays as it was.
TEST_F(FloatingItemsTest, AnItemThatCannotBeClonedFailsTheSnapshot) {
  UndoList list;
  auto entry = std::make_unique<ItemListUndoEntry>();
  entry->AddItem(BitmapItem(8, 8, 50));
  entry->AddItem(std::make_unique<editortest::UnclonableItem>());
  EXPECT_EQ(entry->Copy(), nullptr);
  list.Push(std::move(entry));
  UndoEntry* current = list.Current();
  EXPECT_FALSE(list.PushSnapshot());
  EXPECT_EQ(list.Current(), current);
  EXPECT_EQ(list.UndoCount(), 0);
}

}  // namespace
