#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/commands/RegisterImageCommands.h"
#include "editor/core/commands/TemplateSuperimposeCommand.h"
#include "editor/core/commands/clipboard/CopyCommand.h"
#include "editor/core/commands/clipboard/PasteCommand.h"
#include "editor/core/commands/depth/ColorDepthCommands.h"
#include "editor/core/commands/geometry/CropCommand.h"
#include "editor/core/commands/geometry/FlipCommands.h"
#include "editor/core/commands/geometry/ResizeCommand.h"
#include "editor/core/commands/geometry/RotateCommands.h"
#include "editor/core/commands/selection/SelectAllCommand.h"
#include "framework/hooks/CommandNumbers.h"
#include "imagecore/pixels/StandardPalettes.h"
#include "platform/MessageBox.h"

using namespace editortest;

namespace {

using Bytes = std::vector<uint8_t>;

class PictureCommands : public MaskTest {
 protected:
  // 3 x 2 grey:  1 11 21 / 31 41 51.
  static std::unique_ptr<TiledImage> Small() {
    return MakePicture(kImageGrey, 3, 2, [](int x, int y, int) { return 10 * (y * 3 + x) + 1; });
  }
  // Selects the rectangle of the picture.
  static void Select(Image& image, const ShortRect& rect) {
    ASSERT_EQ(image.FillRectValue(0, image.Bounds(), kFormatMask, false), kStatusOk);
    ASSERT_EQ(image.FillRectValue(255, rect, kFormatMask, false), kStatusOk);
    image.SetHasMask(true);
    image.SetMaskFull(false);
    image.SetMaskBoundsValid(false);
  }
  // The command run from the picture into a copy of it, as after a snapshot.
  static std::unique_ptr<Image> RunOnCopy(ImageCommand& command, Image& picture, uint16_t extraFlags = 0) {
    std::unique_ptr<Image> copy(picture.Clone());
    EXPECT_TRUE(copy);
    EXPECT_EQ(RunCommand(command, &picture, copy.get(), extraFlags), kStatusOk);
    return copy;
  }

  FakeEditorServices services_;
};

TEST_F(PictureCommands, TurnsAndFlipsMoveEveryPixel) {
  struct Case {
    const char* name;
    std::unique_ptr<ImageCommand> command;
    int16_t width, height;
    Bytes pixels;
    bool sizeChanged;
  };
  Case cases[] = {
      {"left", std::make_unique<RotateLeftCommand>(), 2, 3, {21, 51, 11, 41, 1, 31}, true},
      {"right", std::make_unique<RotateRightCommand>(), 2, 3, {31, 1, 41, 11, 51, 21}, true},
      {"half", std::make_unique<Rotate180Command>(), 3, 2, {51, 41, 31, 21, 11, 1}, false},
      {"mirror", std::make_unique<FlipHorizontalCommand>(), 3, 2, {21, 11, 1, 51, 41, 31}, false},
      {"flip", std::make_unique<FlipVerticalCommand>(), 3, 2, {31, 41, 51, 1, 11, 21}, false},
  };
  for (Case& c : cases) {
    auto picture = Small();
    auto result = RunOnCopy(*c.command, *picture);
    EXPECT_EQ(result->Width(), c.width) << c.name;
    EXPECT_EQ(result->Height(), c.height) << c.name;
    EXPECT_EQ(Colours(*result), c.pixels) << c.name;
    EXPECT_EQ((c.command->SecondFlags() & ImageCommand::kSizeChanged) != 0, c.sizeChanged) << c.name;
    EXPECT_TRUE(c.command->TurnsPicture()) << c.name;
    EXPECT_TRUE(c.command->IsEnabled(picture.get(), false)) << c.name;
    EXPECT_FALSE(c.command->IsEnabled(nullptr, false)) << c.name;
  }
}

TEST_F(PictureCommands, ATurnedPieceFindsItsOwnMaskBounds) {
  // A lifted piece 3 wide and 2 high with its whole mask set: turned, its
  // bounds are 2 x 3, not the 3 x 2 its source had.
  auto picture = Small();
  Select(*picture, picture->Bounds());
  RotateRightCommand command;
  auto result = RunOnCopy(command, *picture);
  ShortRect bounds;
  result->GetMaskBounds(bounds);
  EXPECT_EQ(bounds, ShortRect(0, 0, 2, 3));
}

TEST_F(PictureCommands, MirrorKeepsToTheSelectionsRectangle) {
  auto picture = Small();
  Select(*picture, ShortRect(0, 0, 2, 2));
  FlipHorizontalCommand command;
  auto result = RunOnCopy(command, *picture);
  EXPECT_EQ(Colours(*result), (Bytes{11, 1, 21, 41, 31, 51}));
}

TEST_F(PictureCommands, ResizeScalesToTheBlocksSize) {
  auto picture = MakePicture(kImageGrey, 4, 2, [](int, int, int) { return 80; });
  ResizeCommand command;
  EXPECT_EQ(command.GetParamBlock().width, -1);
  EXPECT_EQ(command.GetParamBlock().keepAspect, 1);
  std::unique_ptr<Image> unset(picture->Clone());
  EXPECT_EQ(RunCommand(command, picture.get(), unset.get()), kStatusBadArgument);

  const ResizeParams half{2, 1, 1};
  ASSERT_TRUE(command.SetParams(&half));
  auto result = RunOnCopy(command, *picture);
  EXPECT_EQ(result->Width(), 2);
  EXPECT_EQ(result->Height(), 1);
  EXPECT_EQ(Colours(*result), (Bytes{80, 80}));
  EXPECT_TRUE(command.SecondFlags() & ImageCommand::kSizeChanged);
}

TEST_F(PictureCommands, CropKeepsTheSelectionsRectangleWithoutASelection) {
  auto picture = Small();
  CropCommand command;
  EXPECT_FALSE(command.IsEnabled(picture.get(), false)) << "nothing selected";
  Select(*picture, ShortRect(1, 0, 3, 2));
  EXPECT_TRUE(command.IsEnabled(picture.get(), false));
  EXPECT_FALSE(command.IsEnabled(picture.get(), true)) << "a piece floats";

  auto result = RunOnCopy(command, *picture);
  EXPECT_EQ(result->Width(), 2);
  EXPECT_EQ(Colours(*result), (Bytes{11, 21, 41, 51}));
  EXPECT_FALSE(result->HasMask());
  EXPECT_EQ(command.Flags() & ImageCommand::kMaskChanged, ImageCommand::kMaskChanged);
  EXPECT_TRUE(command.SecondFlags() & ImageCommand::kSizeChanged);
}

TEST_F(PictureCommands, ColourDepthsConvertAndAreOfferedForOtherKinds) {
  struct Case {
    std::unique_ptr<ColorDepthCommand> command;
    ImageType type;
    bool (*paletteKind)(const Palette&);
  };
  Case cases[] = {
      {std::make_unique<BilevelCommand>(), kImageBilevel, nullptr},
      {std::make_unique<GrayCommand>(), kImageGrey, nullptr},
      {std::make_unique<RgbCommand>(), kImageRgb, nullptr},
      {std::make_unique<SystemPaletteCommand>(), kImagePalette, IsWebCubePalette},
      {std::make_unique<CustomPaletteCommand>(), kImagePalette, IsCustomPalette},
      {std::make_unique<SixteenColorCommand>(), kImagePalette, IsVgaPalette},
  };
  for (Case& c : cases) {
    // Black and white, which every depth keeps.
    auto picture = MakePicture(c.type == kImageRgb ? kImageGrey : kImageRgb, 2, 1,
                               [](int x, int, int) { return x ? 255 : 0; });
    ASSERT_TRUE(c.command->IsEnabled(picture.get(), false)) << c.type;
    auto result = RunOnCopy(*c.command, *picture);
    ASSERT_EQ(result->Type(), c.type);
    if (c.paletteKind) {
      ASSERT_TRUE(result->GetPalette());
      EXPECT_TRUE(c.paletteKind(*result->GetPalette())) << c.type;
    }
    ConvertedView grey;
    ASSERT_EQ(grey.Attach(*result, kImageGrey, nullptr, kDitherNone), kStatusOk);
    EXPECT_EQ(imagetest::ReadAll(grey, kFormatOneChannel), (Bytes{0, 255})) << c.type;
    // The converted picture is of the kind already.
    EXPECT_FALSE(c.command->IsEnabled(result.get(), false)) << c.type;
    EXPECT_FALSE(c.command->IsEnabled(nullptr, false)) << c.type;
  }
}

TEST_F(PictureCommands, SelectAllAndNone) {
  auto picture = Small();
  SelectAllCommand all;
  SelectNoneCommand none;
  EXPECT_TRUE(all.IsEnabled(picture.get(), false));
  EXPECT_FALSE(none.IsEnabled(picture.get(), false));

  ASSERT_EQ(RunCommand(all, picture.get(), picture.get()), kStatusOk);
  EXPECT_TRUE(picture->HasMask());
  EXPECT_TRUE(picture->IsMaskFull());
  EXPECT_TRUE(all.Flags() & ImageCommand::kMaskChanged);
  EXPECT_FALSE(all.IsEnabled(picture.get(), false)) << "all selected already";
  EXPECT_TRUE(all.IsEnabled(picture.get(), true)) << "a piece floats";
  EXPECT_TRUE(none.IsEnabled(picture.get(), false));

  ASSERT_EQ(RunCommand(none, picture.get(), picture.get()), kStatusOk);
  EXPECT_FALSE(picture->HasMask());
  EXPECT_TRUE(none.Flags() & ImageCommand::kMaskChanged);
  EXPECT_EQ(RunCommand(all, picture.get(), nullptr), kStatusBadArgument);
}

TEST_F(PictureCommands, CopyTakesTheSelectionsRectangle) {
  auto picture = Small();
  CopyCommand copy;
  EXPECT_FALSE(copy.IsEnabled(picture.get(), false));
  Select(*picture, ShortRect(0, 1, 2, 2));
  EXPECT_TRUE(copy.IsEnabled(picture.get(), false));
  ASSERT_EQ(RunCommand(copy, picture.get(), picture.get()), kStatusOk);
  ASSERT_TRUE(services_.clipboard);
  EXPECT_EQ(Colours(*services_.clipboard), (Bytes{31, 41}));
  EXPECT_EQ(Colours(*picture), (Bytes{1, 11, 21, 31, 41, 51}));
}

TEST_F(PictureCommands, CutLeavesTheFillColourAndNoSelection) {
  services_.fill = {200, 200, 200};
  auto picture = Small();
  Select(*picture, ShortRect(1, 0, 2, 2));
  CutCommand cut;
  ASSERT_EQ(RunCommand(cut, picture.get(), picture.get()), kStatusOk);
  EXPECT_EQ(Colours(*services_.clipboard), (Bytes{11, 41}));
  EXPECT_EQ(Colours(*picture), (Bytes{1, 200, 21, 31, 200, 51}));
  EXPECT_FALSE(picture->HasMask());
  EXPECT_TRUE(cut.Flags() & ImageCommand::kMaskChanged);
  EXPECT_FALSE(cut.SecondFlags() & ImageCommand::kResultDiscarded);
}

TEST_F(PictureCommands, CutOfAFloatingPieceAsksTheDocumentToDropIt) {
  auto piece = Small();
  Select(*piece, piece->Bounds());
  CutCommand cut;
  ASSERT_EQ(RunCommand(cut, piece.get(), piece.get(), ImageCommand::kFloatingSelection), kStatusOk);
  EXPECT_EQ(cut.SecondFlags() & 0x0C, ImageCommand::kDiscardResult | ImageCommand::kResultDiscarded);
  EXPECT_EQ(Colours(*piece), (Bytes{1, 11, 21, 31, 41, 51}));
  EXPECT_EQ(Colours(*services_.clipboard), (Bytes{1, 11, 21, 31, 41, 51}));
}

TEST_F(PictureCommands, PasteFloatsTheClipboardsPictureSelectedWhole) {
  PasteCommand paste;
  EXPECT_FALSE(paste.IsEnabled(nullptr, false));
  platform::ClearMessageBoxScript();
  TiledImage destination;
  EXPECT_EQ(RunCommand(paste, nullptr, &destination), kStatusBadArgument);
  ASSERT_EQ(platform::MessageBoxLog().size(), 1u) << "the refusal is shown";

  auto picture = Small();
  ASSERT_EQ(services_.CopyToClipboard(*picture), kStatusOk);
  EXPECT_TRUE(paste.IsEnabled(nullptr, false));
  ASSERT_EQ(RunCommand(paste, nullptr, &destination), kStatusOk);
  EXPECT_EQ(Colours(destination), Colours(*picture));
  EXPECT_TRUE(destination.HasMask());
  EXPECT_TRUE(paste.SecondFlags() & ImageCommand::kResultFloats);
  EXPECT_TRUE(paste.Flags() & ImageCommand::kMaskChanged);
  platform::ClearMessageBoxScript();
}

TEST(RegisterImageCommands, EveryCommandUnderItsIdNameAndFlags) {
  struct Row {
    int32_t id, nameId;
    uint16_t flags, second;
  };
  const Row rows[] = {
      {commands::kBrightness, 33501, 0x12D5, 0},     {commands::kContrast, 33502, 0x12D5, 0},
      {commands::kColorBalance, 33505, 0x12D5, 0},   {commands::kBlur, 33512, 0x12D5, 0},
      {commands::kSharpen, 33513, 0x12D5, 0},        {commands::kGamma, 33504, 0x12D5, 0},
      {commands::kRotateLeft, 33507, 0x3255, 0},     {commands::kRotateRight, 33508, 0x3255, 0},
      {commands::kRotate180, 33509, 0x3255, 0},      {commands::kFlipHorizontal, 33511, 0x3255, 0},
      {commands::kFlipVertical, 33510, 0x3255, 0},   {commands::kResize, 33506, 0x32D5, 0},
      {commands::kBilevel, 33514, 0x1655, 0},        {commands::kGray, 33515, 0x1655, 0},
      {commands::kSystemPalette, 33516, 0x1655, 0},  {commands::kCustomPalette, 33517, 0x1655, 0},
      {commands::kSixteenColor, 33519, 0x1655, 0},   {commands::kRgb, 33518, 0x1655, 0},
      {commands::kTemplateSuperimpose, 33522, 0x13D5, 0}, {commands::kCrop, 33525, 0x5255, 0},
      {commands::kEdge, 33527, 0x12D5, 0},           {commands::kInstantFix, 33554, 0x1255, 0},
      {commands::kSelectAll, -1, 0x5455, 0},         {commands::kSelectNone, -1, 0x5455, 0},
      {commands::kCopy, -1, 0x0055, 0},              {commands::kCut, -1, 0x5055, 0x04},
      {commands::kPaste, -1, 0x5455, 0x01},
  };
  ImageCommandRegistry registry;
  ASSERT_TRUE(RegisterImageCommands(registry));
  for (const Row& row : rows) {
    int32_t nameId = 0;
    ImageCommand* command = registry.Find(static_cast<uint32_t>(row.id), nullptr, &nameId);
    ASSERT_TRUE(command) << row.id;
    EXPECT_EQ(nameId, row.nameId) << row.id;
    EXPECT_EQ(command->Flags(), row.flags) << row.id;
    EXPECT_EQ(command->SecondFlags(), row.second) << row.id;
  }
  registry.DeleteCommands();
}

}  // namespace

namespace {

class TemplateSuperimpose : public MaskTest {
 protected:
  void TearDown() override {
    TemplateSuperimposeCommand::SetDialog(nullptr);
    MaskTest::TearDown();
  }
};

TEST_F(TemplateSuperimpose, WritesTheDialogsCompositeAndDropsIt) {
  // A 4 x 2 template, black on the left half: the photo shows there.
  auto photo = MakePicture(kImageRgb, 2, 2, [](int, int, int) { return 90; });
  TemplateSuperimposeCommand::SetDialog([](TemplateImage& composite, Image& picture) {
    auto frame = imagetest::MakeImage(kImageRgb, 4, 2, [](int x, int, int) { return x < 2 ? 0 : 250; });
    if (composite.SetTemplate(std::move(frame)) != kStatusOk)
      return 1;
    composite.SetPhoto(picture, std::make_unique<TiledImage>(), 0);
    return 0;
  });
  TemplateSuperimposeCommand command;
  EXPECT_FALSE(command.SetParams(nullptr)) << "no block is taken";
  auto result = std::make_unique<TiledImage>();
  command.Reset();
  command.SetInteractive(1);
  command.SetSource(photo.get(), nullptr);
  command.SetDestination(result.get(), nullptr);
  ASSERT_EQ(command.Execute(), kStatusOk);
  EXPECT_EQ(result->Width(), 4);
  EXPECT_EQ(Colours(*result), (Bytes{90, 90, 90, 90, 90, 90, 250, 250, 250, 250, 250, 250,
                                     90, 90, 90, 90, 90, 90, 250, 250, 250, 250, 250, 250}));
  EXPECT_TRUE(command.SecondFlags() & ImageCommand::kSizeChanged);
  // The composite went with the run.
  EXPECT_EQ(RunCommand(command, photo.get(), result.get()), kStatusBadArgument);

  TemplateSuperimposeCommand::SetDialog([](TemplateImage&, Image&) { return 1; });
  command.SetInteractive(1);
  EXPECT_EQ(command.Execute(), kStatusCancelled);
}

}  // namespace
