// The slide show's course with a fake clock and a canvas that records what
// is drawn: the first tick, the keys at the ends of the list, intervals,
// the pictures held, the reduction to the screen, and the area a new slide
// reveals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrowserCoreTesting.h"
#include "browser/core/SlideCanvas.h"
#include "browser/core/SlideShow.h"
#include "imagecore/image/Image.h"
#include "platform/Ticks.h"

namespace {

using browser_test::PaintedFile;

// The screen as a grid of what covered each pixel last: '.' nothing, 'F'
// the background, 'P' the picture. It counts the slides drawn and the most
// pictures the show held while drawing.
class GridCanvas : public browser::SlideCanvas {
 public:
  GridCanvas(int16_t width, int16_t height)
      : width(width), height(height), cells(static_cast<size_t>(width) * height, '.') {}

  void FillBackground(const ShortRect& rect, uint32_t colour) override {
    EXPECT_EQ(colour, 0u);
    Mark(rect, 'F');
  }
  void DrawPicture(Image& picture, const ShortRect& source, const ShortRect& destination) override {
    EXPECT_EQ(source.right - source.left, destination.right - destination.left);
    EXPECT_EQ(source.bottom - source.top, destination.bottom - destination.top);
    EXPECT_TRUE(source.left >= 0 && source.top >= 0 && source.right <= picture.Width() &&
                source.bottom <= picture.Height());
    pictureSize = {0, 0, picture.Width(), picture.Height()};
    Mark(destination, 'P');
  }
  void SlideDrawn() override {
    ++slides;
    if (show)
      mostHeld = std::max(mostHeld, show->PicturesHeld());
  }

  void Clear() { std::fill(cells.begin(), cells.end(), '.'); }
  char At(int x, int y) const { return cells[static_cast<size_t>(y) * width + x]; }
  // The bounds of the cells marked with `mark`.
  ShortRect Bounds(char mark) const {
    ShortRect bounds;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) == mark) {
          const ShortRect cell(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(x + 1),
                               static_cast<int16_t>(y + 1));
          bounds.UnionWith(&cell);
        }
    return bounds;
  }

  int16_t width;
  int16_t height;
  std::vector<char> cells;
  ShortRect pictureSize;
  int slides = 0;
  int mostHeld = 0;
  const browser::SlideShow* show = nullptr;

 private:
  void Mark(const ShortRect& rect, char mark) {
    ASSERT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height);
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        cells[static_cast<size_t>(y) * width + x] = mark;
  }
};

class SlideShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetTickSource([this] { return now_; });
  }
  void TearDown() override { platform::SetTickSource({}); }

  // A show of pictures of the sizes, started on the canvas's screen.
  void Start(const std::vector<std::pair<int16_t, int16_t>>& sizes, bool looping, int16_t interval,
             int32_t type = kTransitionWipeDown) {
    for (const auto& [w, h] : sizes) {
      PaintedFile file(w, h);
      ASSERT_EQ(show_.AddSlide(&file), kStatusOk);
    }
    ASSERT_EQ(show_.SetOptions(looping, interval, type), kStatusOk);
    canvas_.show = &show_;
    ASSERT_TRUE(show_.Start(canvas_.width, canvas_.height, canvas_));
  }

  uint32_t now_ = 10'700;
  browser::SlideShow show_;
  GridCanvas canvas_{200, 100};
};

TEST_F(SlideShowTest, OneSlideWithoutLoopShowsAtTheFirstTickAndEndsOnTheNextMove) {
  Start({{40, 30}}, false, 0);
  EXPECT_EQ(canvas_.slides, 0);
  EXPECT_TRUE(show_.SlideAt(0).IsLoaded());  // loaded ahead
  show_.Tick();
  EXPECT_EQ(canvas_.slides, 1);
  EXPECT_EQ(show_.Current(), 0);
  EXPECT_TRUE(show_.Running());
  show_.Next();
  EXPECT_FALSE(show_.Running());
  EXPECT_EQ(canvas_.slides, 1);
}

TEST_F(SlideShowTest, LeftOnTheFirstSlideShowsTheLastWhenLoopingElseEnds) {
  struct Case {
    bool looping;
    bool running;
    int32_t current;
  };
  for (const Case& c : {Case{true, true, 3}, Case{false, false, 0}}) {
    SCOPED_TRACE(c.looping);
    show_.ClearSlides();
    canvas_.slides = 0;
    Start({{40, 30}, {30, 40}, {20, 20}, {50, 10}}, c.looping, 0);
    show_.Tick();
    ASSERT_EQ(show_.Current(), 0);
    show_.Previous();
    EXPECT_EQ(show_.Running(), c.running);
    EXPECT_EQ(show_.Current(), c.current);
    EXPECT_EQ(canvas_.slides, c.running ? 2 : 1);
  }
}

TEST_F(SlideShowTest, EndAndHomeJumpToTheLastAndFirstSlides) {
  Start({{40, 30}, {30, 40}, {20, 20}, {50, 10}, {10, 10}}, false, 0);
  show_.Tick();
  show_.Last();
  EXPECT_EQ(show_.Current(), 4);
  show_.Next();  // nothing after the last without looping
  EXPECT_FALSE(show_.Running());
  show_.First();
  EXPECT_EQ(show_.Current(), 0);
}

TEST_F(SlideShowTest, IntervalZeroWaitsForTheUser) {
  Start({{40, 30}, {30, 40}}, false, 0);
  show_.Tick();
  for (int i = 0; i < 240; ++i) {
    now_ += browser::kSlideTickMilliseconds;
    show_.Tick();
  }
  EXPECT_EQ(show_.Current(), 0);
  EXPECT_EQ(canvas_.slides, 1);
}

TEST_F(SlideShowTest, IntervalFiveMovesOnAtTheFifthSecondOfTheClock) {
  Start({{40, 30}, {30, 40}, {20, 20}}, false, 5);
  show_.Tick();  // drawn at 10.7 s
  uint32_t moved = 0;
  while (show_.Current() == 0) {
    now_ += browser::kSlideTickMilliseconds;
    show_.Tick();
    moved = now_;
  }
  // Ticks at 11.2 ... 14.7 s count 1 to 4 seconds; 15.2 s counts 5.
  EXPECT_EQ(moved, 15'200u);
  EXPECT_EQ(show_.Current(), 1);

  // After a move back the timer goes on backwards.
  show_.Previous();
  const uint32_t back = now_;
  while (show_.Current() == 0 && now_ - back < 20'000) {
    now_ += browser::kSlideTickMilliseconds;
    show_.Tick();
  }
  EXPECT_FALSE(show_.Running());  // nothing before the first without looping
}

TEST_F(SlideShowTest, SecondsShownCountAcrossTheTickCounterWrap) {
  now_ = 0xFFFF'FFFFu - 1'200;
  Start({{40, 30}, {30, 40}}, false, 5);
  show_.Tick();
  now_ += 4'900;  // wrapped
  EXPECT_EQ(show_.SecondsShown(), 4);
  now_ += 300;
  EXPECT_EQ(show_.SecondsShown(), 5);
}

TEST_F(SlideShowTest, NoMoreThanThreePicturesAreHeld) {
  Start({{40, 30}, {30, 40}, {20, 20}, {50, 10}, {10, 10}, {60, 60}}, true, 0);
  show_.Tick();
  const std::vector<void (browser::SlideShow::*)()> moves = {
      &browser::SlideShow::Next,     &browser::SlideShow::Next, &browser::SlideShow::Last,
      &browser::SlideShow::Previous, &browser::SlideShow::Next, &browser::SlideShow::Next,
      &browser::SlideShow::First,    &browser::SlideShow::Previous, &browser::SlideShow::Previous,
      &browser::SlideShow::Last,     &browser::SlideShow::First};
  for (auto move : moves) {
    (show_.*move)();
    EXPECT_LE(show_.PicturesHeld(), 3);
    EXPECT_TRUE(show_.SlideAt(show_.Current()).IsLoaded());
  }
  EXPECT_LE(canvas_.mostHeld, 3);
  EXPECT_EQ(canvas_.slides, 12);
}

TEST_F(SlideShowTest, APictureLargerThanTheScreenIsReducedWithItsRatio) {
  GridCanvas screen(1024, 768);
  PaintedFile file(3000, 2000);
  ASSERT_EQ(show_.AddSlide(&file), kStatusOk);
  ASSERT_TRUE(show_.Start(screen.width, screen.height, screen));
  show_.Tick();
  const Image* picture = show_.SlideAt(0).Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 1024);
  EXPECT_EQ(picture->Height(), 682);
  EXPECT_EQ(screen.Bounds('P'), ShortRect(0, 43, 1024, 725));
  EXPECT_EQ(screen.Bounds('F'), ShortRect());
}

// A portrait picture after a landscape one: every offered transition covers
// the rectangle around both centred pictures, the new picture inside it and
// the background around it, and nothing outside.
TEST_F(SlideShowTest, ANewSlideFillsTheUnionOfTheOldAndNewAreas) {
  for (int32_t type : {kTransitionWipeDown, kTransitionWipeUp, kTransitionWipeLeft, kTransitionWipeRight,
                       kTransitionBlindsHorizontal, kTransitionBlindsVertical, kTransitionDissolve16,
                       kTransitionRandom}) {
    SCOPED_TRACE(type);
    show_.ClearSlides();
    Start({{160, 60}, {40, 80}}, false, 0, type);
    show_.Tick();
    canvas_.Clear();
    show_.Next();
    const ShortRect both(20, 10, 180, 90);  // landscape (20, 20, 180, 80)
    const ShortRect portrait(80, 10, 120, 90);
    EXPECT_EQ(canvas_.Bounds('P'), portrait);
    for (int y = 0; y < canvas_.height; ++y)
      for (int x = 0; x < canvas_.width; ++x) {
        const char expected = portrait.Contains(x, y) ? 'P' : both.Contains(x, y) ? 'F' : '.';
        ASSERT_EQ(canvas_.At(x, y), expected) << x << "," << y;
      }
  }
}

TEST_F(SlideShowTest, OnlyTheOfferedTransitionsAreTaken) {
  ASSERT_EQ(show_.SetOptions(true, 7, kTransitionBlindsVertical), kStatusOk);
  for (int32_t type : {0, 5, 6, 9, 10, 11, 12, 14, -2}) {
    EXPECT_EQ(show_.SetOptions(false, 1, type), kStatusBadArgument) << type;
  }
  EXPECT_TRUE(show_.Looping());
  EXPECT_EQ(show_.Interval(), 7);
  EXPECT_EQ(show_.TransitionType(), kTransitionBlindsVertical);
}

TEST_F(SlideShowTest, SlidesHoldCopiesOfTheirFiles) {
  auto file = std::make_unique<PaintedFile>(40, 30);
  ASSERT_EQ(show_.AddSlide(file.get()), kStatusOk);
  file.reset();  // the catalog replaced its object
  ASSERT_TRUE(show_.Start(canvas_.width, canvas_.height, canvas_));
  show_.Tick();
  EXPECT_EQ(canvas_.pictureSize, ShortRect(0, 0, 40, 30));

  EXPECT_EQ(show_.AddSlide(nullptr), kStatusBadArgument);
  PaintedFile refusing(10, 10);
  refusing.refuseCopies = true;
  EXPECT_EQ(show_.AddSlide(&refusing), kStatusNoMemory);
  EXPECT_EQ(show_.SlideCount(), 1);
}

TEST_F(SlideShowTest, ASlideThatCannotBeReadShowsNothingAndTheShowMovesOn) {
  PaintedFile good(40, 30);
  PaintedFile bad(30, 40);
  bad.unreadable = true;
  ASSERT_EQ(show_.AddSlide(&good), kStatusOk);
  ASSERT_EQ(show_.AddSlide(&bad), kStatusOk);
  ASSERT_EQ(show_.AddSlide(&good), kStatusOk);
  ASSERT_TRUE(show_.Start(canvas_.width, canvas_.height, canvas_));
  show_.Tick();
  show_.Next();
  EXPECT_EQ(show_.Current(), 1);
  EXPECT_EQ(canvas_.slides, 1);
  show_.Next();
  EXPECT_EQ(show_.Current(), 2);
  EXPECT_EQ(canvas_.slides, 2);
}

TEST_F(SlideShowTest, AShowWithoutSlidesDoesNotStart) {
  EXPECT_FALSE(show_.Start(canvas_.width, canvas_.height, canvas_));
  EXPECT_FALSE(show_.Running());
}

}  // namespace
