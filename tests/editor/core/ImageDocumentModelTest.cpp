#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/core/EditorCoreTesting.h"
#include "editor/core/commands/ParameterDialog.h"
#include "editor/core/commands/RegisterImageCommands.h"
#include "editor/core/commands/adjust/FilterCommands.h"
#include "editor/core/document/ImageDocumentHost.h"
#include "editor/core/document/ImageDocumentModel.h"
#include "editor/core/undo/FloatingTextItem.h"
#include "fileformats/SDXImageDocFile.h"
#include "framework/hooks/CommandNumbers.h"
#include "platform/FaultInjection.h"
#include "platform/MessageBox.h"

using namespace editortest;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr PropertyKey kCameraType = 0x160207;

// Records what the model asked of its document.
class RecordingHost : public ImageDocumentHost {
 public:
  void UpdateViewLayouts() override { ++layouts; }
  void RedrawViews() override { ++redraws; }
  ShortRect VisibleImageRect() override { return visible; }
  void ActivateSelectionTool() override { ++selectionTools; }
  void SetModified(bool value) override { modified = value; }

  int layouts = 0;
  int redraws = 0;
  int selectionTools = 0;
  bool modified = false;
  ShortRect visible;
};

// A picture file held in memory: it reads `picture` and keeps what is written.
class PictureFile : public SDXImageDocFile {
 public:
  explicit PictureFile(FileFormatId id = kFileFormatBmp) { SetFormatId(id); }
  SDXDocumentFile* Clone() const override { return nullptr; }
  int32_t DoReadInfo(ProgressSink*) override {
    width_ = picture->Width();
    height_ = picture->Height();
    colorKind_ = picture->Type();
    return SetError(kImageErrorNone);
  }
  int32_t ReadImage(Image& target, ProgressSink*) override {
    return CopyImage(target, *picture, 0, false, nullptr, kScaleNearest) ? SetError(kImageErrorUnsupported)
                                                                          : SetError(kImageErrorNone);
  }
  int32_t WriteImage(Image& source, ProgressSink*) override {
    written = std::make_unique<TiledImage>();
    return written->CopyFrom(source, nullptr) ? SetError(kImageErrorUnsupported) : SetError(kImageErrorNone);
  }

  std::unique_ptr<Image> picture;
  std::unique_ptr<TiledImage> written;
};

class ImageDocumentModelTest : public MaskTest {
 protected:
  void SetUp() override {
    MaskTest::SetUp();
    ASSERT_TRUE(RegisterImageCommands(registry_));
    services_.registry = &registry_;
    platform::ClearMessageBoxScript();
  }
  void TearDown() override {
    registry_.DeleteCommands();
    SetParameterDialogMaker(nullptr);
    platform::ClearInjectedFaults();
    platform::ClearMessageBoxScript();
    MaskTest::TearDown();
  }

  // Loads a grey picture of the size, pixel (x, y) = 10 (y w + x) + 1, with
  // an orientation and a camera type among its properties.
  void Load(int width, int height, uint16_t orientation = 6) {
    file_.picture = MakePicture(kImageGrey, width, height, [width](int x, int y, int) { return 10 * (y * width + x) + 1; });
    file_.SetProperty(kPropOrientation, kTagShort, 1, &orientation, 0);
    file_.SetProperty(kCameraType, kTagAscii, 4, "CAM", 0);
    ASSERT_TRUE(model_.Load(file_));
  }
  void Select(const ShortRect& rect) {
    Image& image = *model_.GetWorkingImage();
    ASSERT_EQ(image.FillRectValue(0, image.Bounds(), kFormatMask, false), kStatusOk);
    ASSERT_EQ(image.FillRectValue(255, rect, kFormatMask, false), kStatusOk);
    image.SetHasMask(true);
    image.SetMaskFull(false);
    image.SetMaskBoundsValid(false);
  }
  // Pastes a piece of one grey value.
  void PastePiece(int width, int height, uint8_t value) {
    auto piece = MakePicture(kImageGrey, width, height, [value](int, int, int) { return value; });
    ASSERT_EQ(services_.CopyToClipboard(*piece), kStatusOk);
    Apply(commands::kPaste);
    ASSERT_TRUE(model_.HasFloatingSelection());
  }
  void Apply(int32_t id, const void* params = nullptr) { ASSERT_EQ(model_.ApplyCommand(id, params, true), 1); }
  Bytes Base() { return Colours(*model_.GetBaseImage()); }
  int Items() { return static_cast<ItemListUndoEntry*>(model_.History().Current())->Count(); }
  uint32_t Orientation() {
    uint32_t value = 0;
    model_.GetPropertySet()->Find(kPropOrientation)->GetInteger(value);
    return value;
  }

  FakeEditorServices services_;
  ImageCommandRegistry registry_;
  RecordingHost host_;
  ImageDocumentModel model_{host_};
  PictureFile file_;
};

TEST_F(ImageDocumentModelTest, LoadsThePictureAsTheOnlyItem) {
  Load(3, 2);
  EXPECT_EQ(Base(), (Bytes{1, 11, 21, 31, 41, 51}));
  EXPECT_EQ(model_.GetWorkingImage(), model_.GetBaseImage());
  EXPECT_FALSE(model_.CanUndo());
  ASSERT_TRUE(model_.GetPropertySet());
  EXPECT_NE(model_.GetPropertySet()->Find(kCameraType), nullptr);
}

TEST_F(ImageDocumentModelTest, AProvisionalPictureStandsInUntilTheFullOneStartsTheHistory) {
  file_.picture = MakePicture(kImageGrey, 4, 2, [](int x, int y, int) { return 10 * (y * 4 + x) + 1; });
  file_.SetProperty(kCameraType, kTagAscii, 4, "CAM", 0);
  ASSERT_TRUE(model_.LoadProvisional(file_, MakeBlank(2, 1)));
  EXPECT_TRUE(model_.IsProvisional());
  EXPECT_EQ(model_.PictureWidth(), 4);
  EXPECT_EQ(model_.PictureHeight(), 2);
  EXPECT_NE(model_.GetPropertySet()->Find(kCameraType), nullptr);
  // Nothing to change or save yet.
  EXPECT_EQ(model_.GetWorkingImage(), nullptr);
  bool enabled = true;
  ASSERT_TRUE(model_.CommandState(commands::kRotateLeft, enabled));
  EXPECT_FALSE(enabled);
  EXPECT_NE(model_.Save(file_), 0);
  EXPECT_FALSE(file_.written);

  EXPECT_FALSE(model_.CompleteLoad(MakeBlank(4, 3))) << "another size";
  EXPECT_TRUE(model_.IsProvisional());
  ASSERT_TRUE(model_.CompleteLoad(MakePicture(kImageGrey, 4, 2, [](int x, int y, int) { return 10 * (y * 4 + x) + 1; })));
  EXPECT_FALSE(model_.IsProvisional());
  EXPECT_EQ(model_.GetProvisionalImage(), nullptr);
  EXPECT_EQ(Base(), (Bytes{1, 11, 21, 31, 41, 51, 61, 71}));
  EXPECT_EQ(Items(), 1);
  EXPECT_FALSE(model_.CanUndo());
  EXPECT_FALSE(host_.modified);
  EXPECT_FALSE(model_.CompleteLoad(MakeBlank(4, 2))) << "complete already";
  model_.Invert();
  EXPECT_EQ(Base(), (Bytes{254, 244, 234, 224, 214, 204, 194, 184}));
  model_.Undo();
  EXPECT_EQ(Base(), (Bytes{1, 11, 21, 31, 41, 51, 61, 71})) << "the history starts from the full picture";
  EXPECT_FALSE(model_.CanUndo());
}

TEST_F(ImageDocumentModelTest, SavingMergesTheFloatingPieceAndEmptiesTheHistory) {
  Load(4, 4);
  PastePiece(2, 2, 200);
  EXPECT_EQ(host_.selectionTools, 1);
  model_.SetItemRect(model_.GetWorkingImage(), ShortRect(1, 1, 3, 3));

  ASSERT_EQ(model_.Save(file_), 0);
  ASSERT_TRUE(file_.written);
  EXPECT_EQ(Colours(*file_.written),
            (Bytes{1, 11, 21, 31, 41, 200, 200, 71, 81, 200, 200, 111, 121, 131, 141, 151}));
  EXPECT_FALSE(model_.HasFloatingSelection());
  EXPECT_FALSE(model_.CanUndo());
  EXPECT_FALSE(model_.CanRedo());
  EXPECT_FALSE(host_.modified);
}

TEST_F(ImageDocumentModelTest, APieceWhollyOutsideThePictureIsDroppedWhenMerged) {
  Load(3, 2);
  PastePiece(1, 1, 200);
  model_.SetItemRect(model_.GetWorkingImage(), ShortRect(5, 0, 6, 1));
  PastePiece(1, 1, 100);
  EXPECT_EQ(Items(), 2) << "the first piece went; the second floats";
  ASSERT_EQ(model_.Save(file_), 0);
  EXPECT_EQ(Colours(*file_.written), (Bytes{100, 11, 21, 31, 41, 51}));
  EXPECT_EQ(Items(), 1);
}

TEST_F(ImageDocumentModelTest, ASavedPictureOfAnotherSizeLosesTheCameraType) {
  Load(3, 2);
  ASSERT_EQ(model_.Save(file_), 0);
  EXPECT_NE(file_.GetPropertySet()->Find(kCameraType), nullptr);
  Apply(commands::kRotateRight);
  ASSERT_EQ(model_.Save(file_), 0);
  EXPECT_EQ(file_.GetPropertySet()->Find(kCameraType), nullptr);
  EXPECT_NE(model_.GetPropertySet()->Find(kCameraType), nullptr) << "the document keeps its own";
}

TEST_F(ImageDocumentModelTest, SavingToAFormatOfNoPictureFails) {
  Load(3, 2);
  PictureFile notAPicture(0x20001);
  EXPECT_NE(model_.Save(notAPicture), 0);
  EXPECT_FALSE(notAPicture.written);
}

TEST_F(ImageDocumentModelTest, UndoOfATurnLaysTheViewsOutAgainAndOfABrightnessChangeNot) {
  Load(3, 2);
  Apply(commands::kRotateLeft);
  EXPECT_EQ(host_.layouts, 1);
  EXPECT_EQ(model_.GetBaseImage()->Width(), 2);
  model_.Undo();
  EXPECT_EQ(host_.layouts, 2);
  EXPECT_EQ(Base(), (Bytes{1, 11, 21, 31, 41, 51}));
  model_.Redo();
  EXPECT_EQ(host_.layouts, 3);

  const LevelParams brighter{100};
  Apply(commands::kBrightness, &brighter);
  EXPECT_EQ(Colours(*model_.GetBaseImage())[0], 21 + 60);
  model_.Undo();
  EXPECT_EQ(host_.layouts, 3);
  EXPECT_EQ(model_.GetBaseImage()->Width(), 2);
}

TEST_F(ImageDocumentModelTest, TurningTheWholePictureMakesItUpright) {
  struct Case {
    int32_t id;
    uint32_t orientation;
  };
  const LevelParams brighter{10};
  for (const Case c : {Case{commands::kRotateLeft, 1}, Case{commands::kRotate180, 1},
                       Case{commands::kFlipHorizontal, 1}, Case{commands::kFlipVertical, 1},
                       Case{commands::kBrightness, 6}}) {
    ImageDocumentModel model(host_);
    file_.picture = MakePicture(kImageGrey, 3, 2, [](int, int, int) { return 9; });
    const uint16_t sideways = 6;
    file_.SetProperty(kPropOrientation, kTagShort, 1, &sideways, 0);
    ASSERT_TRUE(model.Load(file_));
    ASSERT_EQ(model.ApplyCommand(c.id, c.id == commands::kBrightness ? &brighter : nullptr, false), 1);
    uint32_t value = 0;
    model.GetPropertySet()->Find(kPropOrientation)->GetInteger(value);
    EXPECT_EQ(value, c.orientation) << c.id;
  }
}

TEST_F(ImageDocumentModelTest, TurningASelectionTurnsOnlyTheLiftedPiece) {
  services_.fill = {0, 0, 0};
  Load(4, 2);  // 1 11 21 31 / 41 51 61 71
  Select(ShortRect(0, 0, 2, 2));
  Apply(commands::kRotateRight);
  ASSERT_TRUE(model_.HasFloatingSelection());
  EXPECT_EQ(Colours(*model_.GetWorkingImage()), (Bytes{41, 1, 51, 11}));
  EXPECT_EQ(Base(), (Bytes{0, 0, 21, 31, 0, 0, 61, 71}));
  EXPECT_EQ(model_.GetItemRect(model_.GetWorkingImage()), ShortRect(0, 0, 2, 2));
  EXPECT_EQ(Orientation(), 6u) << "the picture itself did not turn";

  Apply(commands::kFlipVertical);
  EXPECT_EQ(Colours(*model_.GetWorkingImage()), (Bytes{51, 11, 41, 1}));
  model_.Undo();
  model_.Undo();
  EXPECT_EQ(Base(), (Bytes{1, 11, 21, 31, 41, 51, 61, 71}));
  EXPECT_FALSE(model_.HasFloatingSelection());
}

TEST_F(ImageDocumentModelTest, PasteMergesTheEarlierPieceFirst) {
  Load(4, 2);
  PastePiece(1, 1, 200);
  model_.SetItemRect(model_.GetWorkingImage(), ShortRect(3, 1, 4, 2));
  Apply(commands::kPaste);
  EXPECT_EQ(Base(), (Bytes{1, 11, 21, 31, 41, 51, 61, 200}));
  ASSERT_TRUE(model_.HasFloatingSelection());
  EXPECT_EQ(Items(), 2);
}

TEST_F(ImageDocumentModelTest, APastedPieceCentresInTheVisiblePart) {
  Load(8, 8);
  host_.visible = ShortRect(2, 2, 8, 8);
  PastePiece(2, 2, 200);
  EXPECT_EQ(model_.GetItemRect(model_.GetWorkingImage()), ShortRect(4, 4, 6, 6));
}

TEST_F(ImageDocumentModelTest, CutOfAFloatingPieceLeavesThePictureUnderIt) {
  Load(3, 2);
  PastePiece(1, 1, 200);
  Apply(commands::kCut);
  EXPECT_FALSE(model_.HasFloatingSelection());
  EXPECT_EQ(Base(), (Bytes{1, 11, 21, 31, 41, 51}));
}

TEST_F(ImageDocumentModelTest, AColourDepthChangeKeepsTheFloatingPiece) {
  Load(3, 2);
  PastePiece(1, 1, 200);
  model_.SetItemRect(model_.GetWorkingImage(), ShortRect(0, 0, 1, 1));
  Apply(commands::kRgb);
  ASSERT_EQ(model_.GetBaseImage()->Type(), kImageRgb);
  EXPECT_FALSE(model_.HasFloatingSelection());
  EXPECT_EQ(Colours(*model_.GetBaseImage())[0], 200);
}

TEST_F(ImageDocumentModelTest, RepeatRunsARememberedCommandWithItsParameters) {
  Load(3, 2);
  const LevelParams brighter{100};
  const GammaParams gamma{10};
  Apply(commands::kBrightness, &brighter);
  Apply(commands::kGamma, &gamma);
  ASSERT_EQ(services_.history.size(), 2u);
  int32_t nameId = 0;
  bool enabled = false;
  ASSERT_TRUE(model_.HistoryCommandState(2, nameId, enabled));
  EXPECT_EQ(nameId, 33501);
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(model_.HistoryCommandState(3, nameId, enabled));

  const Bytes before = Base();
  model_.RepeatHistoryCommand(3);
  EXPECT_EQ(Base(), before);
  EXPECT_EQ(model_.History().UndoCount(), 2);

  model_.RepeatHistoryCommand(2);
  EXPECT_EQ(Base()[0], 1 + 120);
  EXPECT_EQ(services_.history.size(), 2u) << "not remembered again";
  EXPECT_EQ(services_.history.back().commandId, uint32_t(commands::kBrightness)) << "promoted";
}

// A dialog that cancels.
class CancellingDialog : public ParameterDialog {
 public:
  void SetCommand(ImageCommand&, Image*) override {}
  void SetParams(const void*) override {}
  int RunModal() override { return 1; }
  void GetParams(void*) override {}
};

TEST_F(ImageDocumentModelTest, ACancelledDialogLeavesNoUndoStep) {
  Load(3, 2);
  SetParameterDialogMaker([](int32_t) { return std::make_unique<CancellingDialog>(); });
  Apply(commands::kBrightness);
  EXPECT_FALSE(model_.CanUndo());
  EXPECT_FALSE(model_.CanRedo());
  EXPECT_EQ(Base(), (Bytes{1, 11, 21, 31, 41, 51}));
  EXPECT_TRUE(services_.history.empty());
}

// A text over the picture that cannot be copied, as when memory runs out.
class UnclonableText : public FloatingTextItem {
 public:
  std::unique_ptr<FloatingItem> Clone() const override { return nullptr; }
};

TEST_F(ImageDocumentModelTest, ACommandWithoutRoomForItsUndoStepDoesNotRun) {
  // Not even on the state before, which an undo step would have kept.
  Load(3, 2);
  const LevelParams brighter{100};
  Apply(commands::kBrightness, &brighter);
  const Bytes before = Base();
  model_.AddItem(std::make_unique<UnclonableText>(), false);
  const LevelParams darker{-100};
  Apply(commands::kBrightness, &darker);
  EXPECT_EQ(Base(), before);
  EXPECT_EQ(model_.History().UndoCount(), 1);
  EXPECT_EQ(platform::MessageBoxLog().size(), 1u);
}

TEST_F(ImageDocumentModelTest, NegativeInBandsAndUndone) {
  Load(2, 20);
  const Bytes before = Base();
  model_.Invert();
  const Bytes after = Base();
  for (size_t i = 0; i < before.size(); ++i)
    ASSERT_EQ(after[i], 255 - before[i]) << i;
  EXPECT_TRUE(host_.modified);
  model_.Undo();
  EXPECT_EQ(Base(), before);
}

TEST_F(ImageDocumentModelTest, NegativeWithoutItsBufferSaysSoAndLeavesNoStep) {
  Load(64, 2);
  platform::InjectMemoryLimit(1000);
  model_.Invert();
  platform::ClearInjectedFaults();
  EXPECT_FALSE(model_.CanUndo());
  EXPECT_EQ(platform::MessageBoxLog().size(), 1u);
  EXPECT_EQ(Base()[0], 1);
}

TEST_F(ImageDocumentModelTest, EraseDropsTheMarkedItemsAsAnUndoStep) {
  Load(3, 2);
  auto piece = std::make_unique<FloatingBitmapItem>(MakePicture(kImageGrey, 1, 1, [](int, int, int) { return 5; }));
  piece->erase = true;
  model_.AddItem(std::move(piece), true);
  ASSERT_TRUE(model_.CanErase());
  model_.Erase();
  EXPECT_FALSE(model_.CanErase());
  EXPECT_FALSE(model_.HasFloatingSelection());
  model_.Undo();
  EXPECT_TRUE(model_.HasFloatingSelection());
}

TEST_F(ImageDocumentModelTest, TheCommentGoesIntoTheProperties) {
  Load(3, 2);
  model_.StoreComment("hello");
  const TagEntry* comment = model_.GetPropertySet()->Find(kPropUserComment);
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->Count(), 6u);
  EXPECT_TRUE(host_.modified);
}

TEST_F(ImageDocumentModelTest, CommandStatesFollowThePicture) {
  bool enabled = true;
  EXPECT_FALSE(model_.CommandState(12345, enabled));
  ASSERT_TRUE(model_.CommandState(commands::kRotateLeft, enabled));
  EXPECT_FALSE(enabled) << "no picture";
  Load(3, 2);
  ASSERT_TRUE(model_.CommandState(commands::kRotateLeft, enabled));
  EXPECT_TRUE(enabled);
  ASSERT_TRUE(model_.CommandState(commands::kGray, enabled));
  EXPECT_FALSE(enabled) << "grey already";
  EXPECT_EQ(model_.ApplyCommand(12345, nullptr, true), 0);
}

}  // namespace
