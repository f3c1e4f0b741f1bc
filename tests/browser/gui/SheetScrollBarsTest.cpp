// The sheet and the details table keep their scroll bars beside the pictures:
// the area they draw ends where the bar begins, and the bar shows there.

#include <gtest/gtest.h>

#include <string>

#include "SheetTesting.h"
#include "browser/SDXContactSheetTable.h"
#include "browser/SheetColours.h"
#include "browser/SheetCommands.h"
#include "browser/core/SortKeys.h"

using namespace sheettest;

namespace {

class SheetScrollBars : public SheetTest {
 protected:
  void SetUp() override {
    Services().Settings().thumbnailSize = 0;
    Services().Settings().thumbnailSort = kSortByName;
    // More pictures than the sheet's screen and the table's rows hold.
    for (int i = 0; i < 80; ++i)
      WriteSolidJpeg(folder_ / ("p" + std::to_string(100 + i) + ".jpg"), 32, 24, {200, 40, 40});
  }

  // The view lays out its pictures left of a vertical scroll bar, which
  // shows in the strip between the view's area and the window's edge.
  static void ExpectBarBeside(ContactSheetPane& view) {
    ViewCanvas* canvas = view.Canvas();
    ASSERT_TRUE(PumpUntil([&] { return canvas->GetClientSize().x < canvas->GetSize().x; }))
        << "client " << canvas->GetClientSize().x << " of " << canvas->GetSize().x;
    const int client = canvas->GetClientSize().x;
    EXPECT_TRUE(PumpUntil([&] { return view.Client().right == client; })) << view.Client().right << " " << client;
    const int width = canvas->GetSize().x;
    const int y = canvas->GetClientSize().y - 40;  // below the thumb
    const framework::DeviceColour background = browser::SystemColour(wxSYS_COLOUR_WINDOW);
    const auto barShows = [&] {
      const std::vector<uint8_t> screen = Screenshot(canvas, width, y + 1);
      const uint8_t* pixel = &screen[(size_t(y) * width + (client + width) / 2) * 3];
      return pixel[0] != background.red || pixel[1] != background.green || pixel[2] != background.blue;
    };
    EXPECT_TRUE(PumpUntil(barShows));
  }
};

TEST_F(SheetScrollBars, TheSheetAndTheTableHaveTheirBarBesideThePictures) {
  Open(folder_.Path());
  ASSERT_TRUE(PumpUntil([&] { return doc_->ImageCount() == 80; }));
  ExpectBarBeside(*sheet_);
  Command(commands::kDetails);
  ExpectBarBeside(*static_cast<SDXContactSheetTable*>(doc_->TableView()));
}

}  // namespace
