// The print options without the window: what each document offers, the
// proposed size that fits the page, units, parked sizes, the limits on OK
// and the choices a run remembers.
#include <gtest/gtest.h>

#include <string>

#include "browser/core/PrintOptions.h"

namespace {

using browser::kImageDocumentKind;
using browser::kIndexPrint;
using browser::kSingleImage;
using browser::PrintChoices;
using browser::PrintOptions;

constexpr uint32_t kSheetKind = 0x100000;

class PrintOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { PrintOptions::Remembered() = PrintChoices{}; }
  void TearDown() override { PrintOptions::Remembered() = PrintChoices{}; }
};

TEST_F(PrintOptionsTest, AnImageOffersOnlySingleImageAtTheLargestSizeThatFits) {
  // A 3 x 2 inch picture on an 8 x 10 inch page: the width meets the page first.
  PrintOptions options(kImageDocumentKind, 1, false, 3, 2, 1.5);
  options.Open(8, 10);
  EXPECT_TRUE(options.SingleImageEnabled());
  EXPECT_FALSE(options.IndexPrintEnabled());
  EXPECT_FALSE(options.HeaderFooterEnabled());
  EXPECT_FALSE(options.WidthEnabled());
  options.SetSizeCheck(true);
  EXPECT_TRUE(options.WidthEnabled());
  EXPECT_TRUE(options.HeightEnabled());
  EXPECT_EQ(options.ShownWidth(), "8.00");
  EXPECT_EQ(options.ShownHeight(), "5.33");

  // A tall picture meets the page's height first.
  PrintOptions tall(kImageDocumentKind, 1, false, 1, 4, 0.25);
  tall.Open(8, 10);
  tall.SetSizeCheck(true);
  EXPECT_EQ(tall.ShownWidth(), "2.50");
  EXPECT_EQ(tall.ShownHeight(), "10.00");
}

TEST_F(PrintOptionsTest, ThreeSelectedPicturesOfASheetOfferBothKindsAndSixInchesWide) {
  PrintOptions options(kSheetKind, 3, true, 0, 0, 0);
  options.Open(8, 10);
  EXPECT_EQ(options.Choices().kind, kIndexPrint);
  EXPECT_TRUE(options.SingleImageEnabled());
  EXPECT_TRUE(options.IndexPrintEnabled());
  EXPECT_TRUE(options.HeaderFooterEnabled());
  options.ApplyKind(kSingleImage);
  EXPECT_EQ(options.ShownWidth(), "6.00");
  EXPECT_FALSE(options.HeaderFooterEnabled());
  options.SetSizeCheck(false);
  options.SetSizeCheck(true);  // turned on again: the page's width
  EXPECT_TRUE(options.WidthEnabled());
  EXPECT_FALSE(options.HeightEnabled());

  PrintOptions whole(kSheetKind, 3, false, 0, 0, 0);
  whole.Open(8, 10);
  EXPECT_FALSE(whole.SingleImageEnabled());
}

TEST_F(PrintOptionsTest, SwitchingToIndexAndBackRestoresTheTypedSize) {
  PrintOptions options(kSheetKind, 1, true, 4, 2, 2);
  options.Open(8, 10);
  options.ApplyKind(kSingleImage);
  options.SetSizeCheck(true);
  options.TypeWidth("3");
  EXPECT_EQ(options.ShownHeight(), "1.50");
  options.ApplyKind(kIndexPrint);
  EXPECT_EQ(options.ShownWidth(), "0.00");
  options.ApplyKind(kSingleImage);
  EXPECT_EQ(options.ShownWidth(), "3.00");
  EXPECT_EQ(options.ShownHeight(), "1.50");
}

TEST_F(PrintOptionsTest, TheIndexLayoutTakesPicturesAPageWithHeaderAndFooter) {
  PrintOptions options(kSheetKind, 7, false, 0, 0, 0);
  options.Open(8, 10);
  options.SetHeader(false);
  options.ApplyKind(browser::kIndexLayout);
  EXPECT_TRUE(options.PerPageEnabled());
  EXPECT_FALSE(options.IndexSizesEnabled());
  EXPECT_FALSE(options.SizeCheckEnabled());
  EXPECT_TRUE(options.HeaderFooterEnabled());
  EXPECT_FALSE(options.Choices().header);  // as set for the index print
  struct Case {
    int32_t code, perPage;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 4}, Case{2, 6}}) {
    options.SetPerPageCode(c.code);
    EXPECT_EQ(options.PicturesPerPage(), c.perPage);
  }
  options.ApplyKind(kIndexPrint);
  EXPECT_FALSE(options.PerPageEnabled());
  // The image window offers neither index kind.
  PrintOptions image(kImageDocumentKind, 1, false, 4, 2, 2);
  image.Open(8, 10);
  EXPECT_FALSE(image.IndexPrintEnabled());
}

TEST_F(PrintOptionsTest, MillimetresAreShownAndTypedAndInchesKept) {
  PrintOptions options(kImageDocumentKind, 1, false, 4, 2, 2);
  options.Open(8, 10);
  options.SetSizeCheck(true);
  options.SetUnits(true);
  options.TypeWidth("50.8");
  EXPECT_DOUBLE_EQ(options.WidthInches(), 2.0);
  EXPECT_DOUBLE_EQ(options.HeightInches(), 1.0);
  EXPECT_EQ(options.ShownHeight(), "25.40");
  options.SetUnits(false);
  EXPECT_EQ(options.ShownWidth(), "2.00");
  options.TypeHeight("not a number");
  EXPECT_DOUBLE_EQ(options.HeightInches(), 0.0);
}

TEST_F(PrintOptionsTest, APictureWithoutRatioNeverDividesByIt) {
  PrintOptions options(kImageDocumentKind, 1, false, 3, 0, 0);
  options.Open(8, 10);
  options.SetSizeCheck(true);
  EXPECT_EQ(options.ShownWidth(), "8.00");
  options.TypeWidth("2");
  EXPECT_EQ(options.ShownHeight(), "0.00");
  options.TypeHeight("1");
  EXPECT_EQ(options.ShownWidth(), "2.00");
}

TEST_F(PrintOptionsTest, OkRefusesASizeOutsideItsLimits) {
  struct Case {
    const char* width;
    bool accepted;
  };
  const Case cases[] = {{"0.4", false}, {"0.5", true}, {"7", true}, {"14.01", false}};
  for (const Case& c : cases) {
    PrintOptions options(kImageDocumentKind, 1, false, 2, 2, 1);
    options.Open(20, 20);
    options.SetSizeCheck(true);
    options.TypeWidth(c.width);
    std::string message;
    EXPECT_EQ(options.Accept(message), c.accepted) << c.width;
    EXPECT_EQ(message, c.accepted ? "" : "Please enter a number between 0.50 and 14.00.") << c.width;
  }
}

TEST_F(PrintOptionsTest, TheChoicesOfOneCommandReappearInTheNext) {
  EXPECT_TRUE(PrintOptions::Remembered().header);
  EXPECT_TRUE(PrintOptions::Remembered().footer);
  EXPECT_FALSE(PrintOptions::Remembered().smallSizes);
  EXPECT_FALSE(PrintOptions::Remembered().millimetres);
  {
    PrintOptions options(kSheetKind, 5, false, 0, 0, 0);
    options.Open(8, 10);
    options.SetSmallSizes(true);
    options.SetUnits(true);
    options.SetFooter(false);
    std::string message;
    ASSERT_TRUE(options.Accept(message));
    options.Remember();
  }
  PrintOptions next(kSheetKind, 5, false, 0, 0, 0);
  next.Open(8, 10);
  EXPECT_TRUE(next.Choices().smallSizes);
  EXPECT_TRUE(next.Choices().millimetres);
  EXPECT_TRUE(next.Choices().header);
  EXPECT_FALSE(next.Choices().footer);
  // An image document clears header and footer while they do not apply.
  PrintOptions image(kImageDocumentKind, 1, false, 1, 1, 1);
  image.Open(8, 10);
  EXPECT_FALSE(image.Choices().header);
}

}  // namespace
