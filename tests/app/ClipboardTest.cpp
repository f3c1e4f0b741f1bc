#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "AppTesting.h"
#include "framework/clipboard/ImageClipboard.h"
#include "framework/clipboard/PackedBitmap.h"
#include "framework/clipboard/PastedBitmap.h"

using namespace apptest;

namespace {

// The bytes the clipboard gives for a format; empty when it has none.
std::vector<uint8_t> ClipboardBytes(const char* format) {
  std::vector<uint8_t> bytes;
  if (!wxTheClipboard->Open())
    return bytes;
  wxCustomDataObject data{wxDataFormat(format)};
  if (wxTheClipboard->IsSupported(wxDataFormat(format)) && wxTheClipboard->GetData(data)) {
    const auto* at = static_cast<const uint8_t*>(data.GetData());
    bytes.assign(at, at + data.GetSize());
  }
  wxTheClipboard->Close();
  return bytes;
}

// Puts bytes on the clipboard as another program would.
void OfferBytes(const char* format, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(wxTheClipboard->Open());
  auto* data = new wxCustomDataObject(wxDataFormat(format));
  data->SetData(bytes.size(), bytes.data());
  wxTheClipboard->SetData(data);
  wxTheClipboard->Close();
}

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    picture_ = MakePicture(33, 21, 6);
    ASSERT_TRUE(picture_);
  }
  void TearDown() override { App().SetClipboardOwner(nullptr, false); }

  std::unique_ptr<GlobalMemoryImage> picture_;
};

}  // namespace

TEST_F(Clipboard, CopiedPictureReachesThePasteOfAnotherOwner) {
  auto* copy = new ImageClipboard;
  ASSERT_EQ(copy->SetImage(*picture_), kStatusOk);
  EXPECT_EQ(App().GetClipboardOwner(), copy);
  EXPECT_EQ(ClipboardOwner::Current(), copy);
  EXPECT_TRUE(PumpUntil([] { return IsDibOnClipboard(); }));

  // A paste inside the program takes the held image.
  std::unique_ptr<TiledImage> held = copy->CopyHeldImage();
  ASSERT_TRUE(held);
  const ShortRect all(0, 0, 33, 21);
  EXPECT_EQ(PixelsOf(*held, all), PixelsOf(*picture_, all));

  // Another owner reads the rendered bitmap from the system clipboard.
  auto* paste = new ImageClipboard;
  ASSERT_TRUE(PumpUntil([&] { return paste->Paste() == kStatusOk; }));
  EXPECT_EQ(App().GetClipboardOwner(), paste);  // the copy was released
  EXPECT_EQ(ClipboardOwner::Current(), nullptr);
  ASSERT_NE(paste->HeldImage(), nullptr);
  EXPECT_EQ(PixelsOf(*paste->HeldImage(), all), PixelsOf(*picture_, all));
  // The clipboard kept its data (asked again while the machine is busy: the
  // toolkit gives up on a slow answer).
  EXPECT_TRUE(PumpUntil([] { return IsDibOnClipboard(); }));

  std::vector<uint8_t> png;
  PumpUntil([&] { return !(png = ClipboardBytes(framework::kPngFormat)).empty(); });
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

TEST_F(Clipboard, CopyingAgainReplacesTheOwner) {
  auto* first = new ImageClipboard;
  ASSERT_EQ(first->SetImage(*picture_), kStatusOk);
  auto second = MakePicture(10, 8, 40);
  auto* replacing = new ImageClipboard;
  ASSERT_EQ(replacing->SetImage(*second), kStatusOk);
  EXPECT_EQ(App().GetClipboardOwner(), replacing);
  EXPECT_EQ(ClipboardOwner::Current(), replacing);
  std::vector<uint8_t> bmp;
  PumpUntil([&] { return !(bmp = ClipboardBytes(framework::kBmpFormat)).empty(); });
  TiledImage read;
  ASSERT_EQ(framework::ReadPastedBmp(bmp.data(), bmp.size(), read), kStatusOk);
  EXPECT_EQ(read.Width(), 10);
  EXPECT_EQ(read.Height(), 8);
}

TEST_F(Clipboard, MalformedPastedBitmapsAreRefused) {
  const std::vector<std::vector<uint8_t>> offers = {
      {},
      {'B', 'M', 1, 2, 3},
      std::vector<uint8_t>(200, 0x41),
  };
  for (const auto& bytes : offers) {
    OfferBytes(framework::kBmpFormat, bytes);
    ImageClipboard paste;
    EXPECT_EQ(paste.Paste(), kStatusBadArgument) << bytes.size();
    EXPECT_EQ(paste.HeldImage(), nullptr);
    EXPECT_NE(App().GetClipboardOwner(), &paste);
  }
}

TEST_F(Clipboard, NothingToPasteGivesEleven) {
  ASSERT_TRUE(EmptyClipboardOfMainWindow());
  EXPECT_FALSE(IsDibOnClipboard());
  ImageClipboard paste;
  EXPECT_EQ(paste.Paste(), kStatusBadArgument);
}

TEST_F(Clipboard, TakingTheClipboardElsewhereDropsTheOwner) {
  auto* copy = new ImageClipboard;
  ASSERT_EQ(copy->SetImage(*picture_), kStatusOk);
  OfferBytes("text/plain", {'h', 'i'});
  EXPECT_TRUE(PumpUntil([] { return App().GetClipboardOwner() == nullptr; }));
  EXPECT_EQ(ClipboardOwner::Current(), nullptr);
  // The other data stays.
  EXPECT_TRUE(PumpUntil([] { return ClipboardBytes("text/plain") == std::vector<uint8_t>{'h', 'i'}; }));
}

TEST_F(Clipboard, TheEditorsServicesCopyAndPasteThroughTheOwner) {
  EditorServices* services = GetEditorServices();
  ASSERT_EQ(services, static_cast<EditorServices*>(&App()));
  ASSERT_TRUE(EmptyClipboardOfMainWindow());
  std::unique_ptr<TiledImage> pasted;
  EXPECT_FALSE(services->ClipboardHoldsImage());
  EXPECT_EQ(services->PasteFromClipboard(pasted), kStatusBadArgument);

  ASSERT_EQ(services->CopyToClipboard(*picture_), kStatusOk);
  EXPECT_TRUE(services->ClipboardHoldsImage());
  ASSERT_EQ(services->PasteFromClipboard(pasted), kStatusOk);
  const ShortRect all(0, 0, 33, 21);
  EXPECT_EQ(PixelsOf(*pasted, all), PixelsOf(*picture_, all));

  // Another program's bitmap is read by a new owner; a malformed one refused.
  auto other = MakePicture(10, 8, 40);
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(framework::RenderBmp(*other, bmp));
  OfferBytes(framework::kBmpFormat, bmp);
  ASSERT_TRUE(PumpUntil([] { return App().GetClipboardOwner() == nullptr; }));
  ASSERT_TRUE(PumpUntil([&] { return services->PasteFromClipboard(pasted) == kStatusOk; }));
  EXPECT_EQ(PixelsOf(*pasted, ShortRect(0, 0, 10, 8)), PixelsOf(*other, ShortRect(0, 0, 10, 8)));
  OfferBytes(framework::kBmpFormat, {'B', 'M', 1, 2, 3});
  EXPECT_EQ(services->PasteFromClipboard(pasted), kStatusBadArgument);
}
