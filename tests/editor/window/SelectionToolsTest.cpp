#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolWindowTesting.h"
#include "editor/core/masks/MaskRenderer.h"
#include "editor/core/tools/EllipsePolygon.h"
#include "editor/tools/ToolCommands.h"
#include "editor/tools/ToolCursors.h"
#include "framework/app/CommandIds.h"
#include "framework/hooks/CommandNumbers.h"
#include "imagecore/base/PtrArray.h"
#include "imagecore/tmm/TiledImage.h"

using namespace imagewindowtest;
using apptest::MakePicture;
using apptest::PixelsOf;
using apptest::Pump;
using apptest::PumpUntil;
using apptest::Screenshot;

namespace {

using Art = std::vector<std::string>;

constexpr int16_t kWidth = 20;
constexpr int16_t kHeight = 14;

// The mask as text, '#' selected; all '.' when the picture has no selection.
Art MaskOf(Image& image) {
  std::vector<uint8_t> mask(size_t(image.Width()) * image.Height());
  image.ReadRect(mask.data(), image.Width(), ShortRect(0, 0, image.Width(), image.Height()), kFormatMask, 1);
  Art art;
  for (int y = 0; y < image.Height(); ++y) {
    std::string row;
    for (int x = 0; x < image.Width(); ++x)
      row += image.HasMask() && mask[size_t(y) * image.Width() + x] ? '#' : '.';
    art.push_back(row);
  }
  return art;
}

// What the renderer makes of the polygon on a blank picture of the size.
Art Rendered(const std::vector<ShortPoint>& points) {
  TiledImage blank;
  EXPECT_EQ(blank.Create(kImageGrey, kWidth, kHeight, nullptr), kStatusOk);
  PtrArray list;
  for (const ShortPoint& point : points)
    list.Append(const_cast<ShortPoint*>(&point));
  EXPECT_EQ(MaskRenderer().RenderPolygon(blank, list), kStatusOk);
  return MaskOf(blank);
}

// Left of column 10 red, right of it blue.
std::unique_ptr<GlobalMemoryImage> TwoColours() {
  auto picture = std::make_unique<GlobalMemoryImage>();
  EXPECT_EQ(picture->Create(kImageRgb, kWidth, kHeight, nullptr), kStatusOk);
  std::vector<uint8_t> row(size_t(kWidth) * 3);
  for (int x = 0; x < kWidth; ++x) {
    row[size_t(x) * 3] = x < 10 ? 200 : 0;
    row[size_t(x) * 3 + 2] = x < 10 ? 0 : 200;
  }
  for (int16_t y = 0; y < kHeight; ++y)
    picture->WriteRect(row.data(), kWidth * 3, ShortRect(0, y, kWidth, int16_t(y + 1)), kFormatThreeChannels, 1, false);
  return picture;
}

class SelectionTools : public ToolWindowTest {
 protected:
  SDXImageView* Open(Image& picture) { return OpenPicture(picture, "tools.bmp", picture.Width()); }
  SDXImageView* OpenNoise() {
    picture_ = MakePicture(kWidth, kHeight, 9);
    return Open(*picture_);
  }

  void Drag(SDXImageView* view, const std::vector<ShortPoint>& path, bool control = false) {
    Mouse(view, wxEVT_LEFT_DOWN, path.front(), control);
    for (size_t i = 1; i < path.size(); ++i)
      Mouse(view, wxEVT_MOTION, path[i], control);
    Mouse(view, wxEVT_LEFT_UP, path.back(), control);
  }
  void Click(SDXImageView* view, ShortPoint point) { Drag(view, {point}); }

  Image& Working() { return *doc_->Model().GetWorkingImage(); }
  Image& Base() { return *doc_->Model().GetBaseImage(); }

  std::unique_ptr<GlobalMemoryImage> picture_;
};

}  // namespace

TEST_F(SelectionTools, EachToolGivesItsMaskAsOneUndoStep) {
  struct Case {
    const char* name;
    int32_t tool;
    std::vector<ShortPoint> drag;
    std::vector<ShortPoint> polygon;
  };
  const Case cases[] = {
      {"rectangle", tools::kRectangleSelection, {{6, 8}, {4, 5}, {2, 3}}, {{2, 3}, {6, 3}, {6, 8}, {2, 8}}},
      {"circle", tools::kCircleSelection, {{0, 0}, {9, 9}}, EllipsePolygon(ShortRect(0, 0, 9, 9))},
      {"lasso", tools::kLassoSelection, {{2, 2}, {12, 2}, {12, 10}}, {{2, 2}, {12, 2}, {12, 10}}},
  };
  for (const Case& c : cases) {
    SDXImageView* view = OpenNoise();
    ASSERT_NE(view, nullptr);
    Run(c.tool);
    Drag(view, c.drag);
    EXPECT_EQ(MaskOf(Working()), Rendered(c.polygon)) << c.name;
    EXPECT_TRUE(Working().HasMask()) << c.name;
    EXPECT_TRUE(doc_->Model().CanUndo()) << c.name;
    doc_->Model().Undo();
    EXPECT_FALSE(doc_->Model().CanUndo()) << c.name;
    EXPECT_FALSE(Working().HasMask()) << c.name;
    Close();
  }
}

TEST_F(SelectionTools, PolygonTakesADraggedEdgeThenClicksAndCloses) {
  SDXImageView* view = OpenNoise();
  ASSERT_NE(view, nullptr);
  Run(tools::kPolygonSelection);
  Drag(view, {{2, 2}, {7, 2}, {12, 2}});
  Click(view, {12, 10});
  // The toolkit's double click: a press, a release, a press, the double
  // click and the release.
  Click(view, {2, 10});
  Mouse(view, wxEVT_LEFT_DOWN, {2, 10});
  Mouse(view, wxEVT_LEFT_DCLICK, {2, 10});
  Mouse(view, wxEVT_LEFT_UP, {2, 10});
  EXPECT_EQ(MaskOf(Working()), Rendered({{2, 2}, {12, 2}, {12, 10}, {2, 10}}));
  doc_->Model().Undo();
  EXPECT_FALSE(doc_->Model().CanUndo());
}

TEST_F(SelectionTools, AClickClearsTheSelectionAsOneStepButTheWandSelects) {
  const int32_t clearing[] = {tools::kRectangleSelection, tools::kCircleSelection, tools::kLassoSelection,
                              tools::kPolygonSelection};
  for (int32_t tool : clearing) {
    SDXImageView* view = OpenNoise();
    ASSERT_NE(view, nullptr);
    Run(tools::kRectangleSelection);
    Drag(view, {{2, 2}, {6, 6}});
    const Art selected = MaskOf(Working());
    Run(tool);
    Click(view, {15, 12});
    EXPECT_FALSE(Working().HasMask()) << tool;
    doc_->Model().Undo();
    EXPECT_EQ(MaskOf(Working()), selected) << tool;
    Close();
  }

  auto picture = TwoColours();
  SDXImageView* view = Open(*picture);
  ASSERT_NE(view, nullptr);
  Run(tools::kMagicWand);
  Click(view, {14, 3});
  EXPECT_EQ(MaskOf(Working()), Rendered({{10, 0}, {19, 0}, {19, 13}, {10, 13}}));
  doc_->Model().Undo();
  EXPECT_FALSE(doc_->Model().CanUndo());
}

TEST_F(SelectionTools, DraggingTheSelectionMovesItAndControlCopies) {
  struct Case {
    bool control;
    std::vector<uint8_t> left;  // what stays where the selection was
  };
  const Case cases[] = {{false, {255, 255, 255}}, {true, {200, 0, 0}}};
  for (const Case& c : cases) {
    auto picture = TwoColours();
    SDXImageView* view = Open(*picture);
    ASSERT_NE(view, nullptr);
    Run(tools::kRectangleSelection);
    Drag(view, {{2, 2}, {5, 5}});
    Drag(view, {{3, 3}, {8, 3}, {13, 3}}, c.control);
    ASSERT_NE(&Base(), &Working()) << c.control;
    EXPECT_EQ(doc_->Model().GetItemRect(&Working()), ShortRect(12, 2, 16, 6)) << c.control;
    EXPECT_EQ(PixelsOf(Base(), ShortRect(3, 3, 4, 4)), c.left) << c.control;
    EXPECT_EQ(PixelsOf(Working(), ShortRect(0, 0, 1, 1)), (std::vector<uint8_t>{200, 0, 0})) << c.control;
    Close();
  }
}

TEST_F(SelectionTools, APolygonsFirstPlainClickOrDoubleClickClearsAndStartsNothing) {
  for (bool twice : {false, true}) {
    SDXImageView* view = OpenNoise();
    ASSERT_NE(view, nullptr);
    Run(tools::kRectangleSelection);
    Drag(view, {{2, 2}, {6, 6}});
    ASSERT_TRUE(Working().HasMask());
    Run(tools::kPolygonSelection);
    Click(view, {15, 12});
    if (twice) {
      Mouse(view, wxEVT_LEFT_DOWN, {15, 12});
      Mouse(view, wxEVT_LEFT_DCLICK, {15, 12});
      Mouse(view, wxEVT_LEFT_UP, {15, 12});
    }
    EXPECT_FALSE(Working().HasMask()) << twice;
    // A drag now starts a polygon, inside the old selection's place too.
    Drag(view, {{3, 3}, {9, 3}});
    Click(view, {9, 9});
    Click(view, {3, 9});
    Mouse(view, wxEVT_LEFT_DCLICK, {3, 9});
    EXPECT_EQ(MaskOf(Working()), Rendered({{3, 3}, {9, 3}, {9, 9}, {3, 9}})) << twice;
    Close();
  }
}

TEST_F(SelectionTools, TheCanvasShowsTheToolsOwnCursors) {
  SDXImageView* view = OpenNoise();
  ASSERT_NE(view, nullptr);
  Run(tools::kRectangleSelection);
  Drag(view, {{2, 2}, {6, 6}});
  struct Case {
    ShortPoint point;
    bool control;
    int cursor;
  };
  const Case cases[] = {{{15, 12}, false, kCursorSelect}, {{4, 4}, false, kCursorMove}, {{4, 4}, true, kCursorCopy}};
  for (const Case& c : cases) {
    Mouse(view, wxEVT_MOTION, c.point, c.control);
    EXPECT_TRUE(view->Canvas()->GetCursor().IsSameAs(ToolCursor(c.cursor))) << c.cursor;
  }
  Run(tools::kMagicWand);
  Mouse(view, wxEVT_MOTION, {15, 12});
  EXPECT_TRUE(view->Canvas()->GetCursor().IsSameAs(ToolCursor(kCursorWand)));
}
