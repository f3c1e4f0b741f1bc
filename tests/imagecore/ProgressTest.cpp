#include "imagecore/base/Progress.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "ProgressTesting.h"
#include "platform/module/ModuleStrings.h"

namespace {

using progresstest::Calls;
using progresstest::RecordingSink;

TEST(Progress, OpeningAndClosingAScopeTellsTheSink) {
  RecordingSink sink;
  {
    ProgressScope outer(&sink);
    EXPECT_EQ(outer.Level(), 1);
    EXPECT_EQ(outer.Sink(), &sink);
    EXPECT_EQ(sink.Take(), (Calls{"Opened 1", "Level 1 0", "Text 1 ''"}));
    {
      ProgressScope inner(&sink);
      EXPECT_EQ(inner.Level(), 2);
      EXPECT_EQ(sink.OpenLevels(), 2);
      sink.Take();
    }
    EXPECT_EQ(sink.Take(), (Calls{"Closed 2"}));
    EXPECT_EQ(sink.OpenLevels(), 1);
  }
  EXPECT_EQ(sink.Take(), (Calls{"Closed 1"}));
  EXPECT_EQ(sink.OpenLevels(), 0);
}

TEST(Progress, OutermostPositionMapsOntoTheWholeScale) {
  struct Case {
    int32_t start, end, position;
    int32_t current;
    Calls reports;
  };
  const Case cases[] = {
      {0, 4, 1, 2500, {"Overall 25", "Level 1 25"}},
      {0, 3, 1, 3333, {"Overall 33", "Level 1 33"}},
      {0, 3, 2, 6667, {"Overall 67", "Level 1 67"}},  // rounded, not cut
      {10, 20, 15, 5000, {"Overall 50", "Level 1 50"}},
      {-100, 100, 0, 5000, {"Overall 50", "Level 1 50"}},
      {0, 1000, 5, 50, {"Overall 1", "Level 1 1"}},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    ProgressScope scope(&sink);
    scope.SetRange(c.start, c.end);
    sink.Take();
    scope.SetPosition(c.position);
    EXPECT_EQ(scope.CurrentValue(), c.current) << c.start << ".." << c.end << " at " << c.position;
    EXPECT_EQ(sink.Take(), c.reports) << c.start << ".." << c.end << " at " << c.position;
  }
}

TEST(Progress, NestedScopeTakesTheParentsNextUnitAndReportsEveryLevel) {
  RecordingSink sink;
  ProgressScope parent(&sink);
  parent.SetRange(0, 4);
  parent.SetPosition(1);
  ProgressScope child(&sink);
  EXPECT_EQ(child.SpanStart(), 2500);
  EXPECT_EQ(child.SpanEnd(), 5000);
  EXPECT_EQ(child.CurrentValue(), 2500);
  sink.Take();
  child.SetPosition(50);
  EXPECT_EQ(child.CurrentValue(), 3750);
  EXPECT_EQ(sink.Take(), (Calls{"Overall 38", "Level 2 50", "Level 1 38"}));

  // A third level inside the child's next unit: 3750 .. 3775.
  ProgressScope grandchild(&sink);
  EXPECT_EQ(grandchild.SpanStart(), 3750);
  EXPECT_EQ(grandchild.SpanEnd(), 3775);
  grandchild.SetRange(0, 10);
  sink.Take();
  grandchild.Finish();
  EXPECT_EQ(grandchild.CurrentValue(), 3775);
  EXPECT_EQ(sink.Take(), (Calls{"Overall 38", "Level 3 100", "Level 2 51", "Level 1 38"}));
}

TEST(Progress, PositionsOutsideTheRangeAreClamped) {
  struct Case {
    int32_t start, end, value, position;
  };
  const Case cases[] = {
      {10, 20, 5, 10},   {10, 20, 25, 20}, {10, 20, INT32_MIN, 10}, {10, 20, INT32_MAX, 20},
      {20, 10, 25, 20},  // a reversed range clamps between its ends too
  };
  for (const Case& c : cases) {
    ProgressScope scope(nullptr);
    scope.SetRange(c.start, c.end);
    scope.SetPosition(c.value);
    EXPECT_EQ(scope.Position(), c.position) << c.value << " in " << c.start << ".." << c.end;
  }
  RecordingSink sink;
  ProgressScope scope(&sink);
  scope.SetPosition(500);
  EXPECT_EQ(scope.CurrentValue(), 10000);
  EXPECT_EQ(sink.calls.back(), "Level 1 100");
}

TEST(Progress, StepMovesByCountTimesStep) {
  ProgressScope scope(nullptr);
  scope.SetPosition(20);
  scope.SetStep(10);
  scope.Step(3);
  EXPECT_EQ(scope.Position(), 50);
  scope.Step(-7);
  EXPECT_EQ(scope.Position(), 0);
  scope.SetRange(0, INT32_MAX);
  scope.SetStep(INT32_MAX);
  scope.Step(INT32_MAX);
  EXPECT_EQ(scope.Position(), INT32_MAX) << "a huge step ends at the range end";
}

TEST(Progress, IndeterminateLevelsOnlyPulse) {
  RecordingSink sink;
  ProgressScope scope(&sink);
  scope.SetPosition(30);
  sink.Take();
  scope.SetIndeterminate();
  EXPECT_EQ(sink.Take(), (Calls{"Indeterminate 1"}));
  scope.SetPosition(70);
  scope.Step(2);
  scope.Finish();
  EXPECT_EQ(sink.Take(), (Calls{"Pulse 1", "Pulse 1", "Pulse 1"}));
  EXPECT_EQ(scope.Position(), 30);

  ProgressScope child(&sink);
  EXPECT_TRUE(child.IsIndeterminate()) << "a child takes its parent's mode";
  sink.Take();
  child.SetPosition(10);
  EXPECT_EQ(sink.Take(), (Calls{"Pulse 2"}));
}

TEST(Progress, ScopeWithoutSinkComputesAndReportsNothing) {
  ProgressScope outer(nullptr);
  EXPECT_EQ(outer.Level(), 1);
  EXPECT_EQ(outer.Sink(), nullptr);
  outer.SetRange(0, 4);
  outer.SetPosition(1);
  EXPECT_EQ(outer.CurrentValue(), 2500);
  outer.SetText("ignored");
  outer.SetTextId(7);
  outer.SetIndeterminate();
  outer.Step(1);
  EXPECT_EQ(outer.IsCancelled(), 0);
  ProgressScope inner(nullptr);
  EXPECT_EQ(inner.Level(), 1) << "without a sink there is no nesting";
}

TEST(Progress, TextsAndCancelPassThroughTheSink) {
  RecordingSink sink;
  ProgressScope outer(&sink);
  ProgressScope inner(&sink);
  sink.Take();
  outer.SetText("Reading");
  inner.SetTextId(35000);
  EXPECT_EQ(sink.Take(), (Calls{"Text 1 'Reading'", "TextId 2 35000"}));
  EXPECT_EQ(inner.IsCancelled(), 0);
  sink.cancelled = 1;
  EXPECT_EQ(inner.IsCancelled(), 1);
  EXPECT_EQ(outer.IsCancelled(), 1);
}

TEST(Progress, EmptyRangesAndSpansCountAsDone) {
  RecordingSink sink;
  ProgressScope parent(&sink);
  parent.SetRange(0, 4);
  parent.SetPosition(1);
  ProgressScope child(&sink);
  sink.Take();
  child.SetRange(7, 7);
  EXPECT_EQ(child.CurrentValue(), 5000) << "an empty range maps to its span's end";
  EXPECT_EQ(sink.Take(), (Calls{"Overall 50", "Level 2 100", "Level 1 50"}));

  // A parent with an empty range gives its children the empty span at its end.
  ProgressScope late(&sink);
  EXPECT_EQ(late.Level(), 3);
  EXPECT_EQ(late.SpanStart(), 5000);
  EXPECT_EQ(late.SpanEnd(), 5000);
  ProgressScope beyond(&sink);
  sink.Take();
  beyond.SetPosition(40);
  EXPECT_EQ(beyond.CurrentValue(), 5000);
  EXPECT_EQ(sink.Take(), (Calls{"Overall 50", "Level 4 100", "Level 3 100", "Level 2 100", "Level 1 50"}));
}

TEST(Progress, ChildSpansStayOnTheScale) {
  RecordingSink sink;
  ProgressScope parent(&sink);
  parent.SetRange(0, 4);
  parent.Finish();
  ProgressScope child(&sink);
  EXPECT_EQ(child.SpanStart(), 10000);
  EXPECT_EQ(child.SpanEnd(), 10000) << "the parent's next unit would lie past the scale";
  sink.Take();
  child.SetPosition(50);
  EXPECT_EQ(sink.Take(), (Calls{"Overall 100", "Level 2 100", "Level 1 100"}));
}

// The display a sink owns between Open and Close.
struct FakeDisplay : imagecore::ProgressDisplay {
  Calls* log;
  int cancelled = 0;
  explicit FakeDisplay(Calls* calls) : log(calls) {}
  ~FakeDisplay() override { log->push_back("deleted"); }
  void DestroyWindow() override { log->push_back("DestroyWindow"); }
  int IsCancelled() override { return cancelled; }
  void SetText(int level, const char* text) override {
    log->push_back("SetText " + std::to_string(level) + " '" + text + "'");
  }
  void SetLevelPercent(int level, int percent) override {
    log->push_back("SetLevelPercent " + std::to_string(level) + " " + std::to_string(percent));
  }
  void SetPercent(int percent) override { log->push_back("SetPercent " + std::to_string(percent)); }
  void SetIndeterminate(int level) override {
    log->push_back("SetIndeterminate " + std::to_string(level));
  }
  void Pulse(int level) override { log->push_back("Pulse " + std::to_string(level)); }
};

// Uses the base behaviour for everything but Open.
class DisplaySink : public ProgressSink {
 public:
  Calls log;
  FakeDisplay* display = nullptr;
  void Open() override { dialog_ = display = new FakeDisplay(&log); }
};

TEST(Progress, BaseSinkForwardsToItsDisplayWhileLevelOneIsOpen) {
  DisplaySink sink;
  {
    ProgressScope outer(&sink);
    outer.SetRange(0, 2);
    outer.SetPosition(1);
    ProgressScope inner(&sink);
    inner.SetIndeterminate();
    inner.Step(1);
    EXPECT_EQ(inner.IsCancelled(), 0);
    sink.display->cancelled = 1;
    EXPECT_EQ(inner.IsCancelled(), 1);
  }
  const Calls expected = {
      "SetLevelPercent 1 0", "SetText 1 ''",                               // level 1 opened
      "SetPercent 0",        "SetLevelPercent 1 0",                        // SetRange
      "SetPercent 50",       "SetLevelPercent 1 50",                       // SetPosition
      "SetLevelPercent 2 0", "SetText 2 ''", "SetIndeterminate 2", "Pulse 2",
      "DestroyWindow",       "deleted",                                    // level 1 closed
  };
  EXPECT_EQ(sink.log, expected);
  EXPECT_EQ(sink.IsCancelled(), 0) << "the display is gone";
}

TEST(Progress, BaseSinkWithoutDisplayIsQuiet) {
  DisplaySink sink;
  sink.SetLevelText(1, "text");
  sink.SetLevelPercent(1, 5);
  sink.SetOverallPercent(5);
  sink.SetIndeterminate(1);
  sink.Pulse(1);
  sink.Close();
  EXPECT_EQ(sink.IsCancelled(), 0);
  EXPECT_TRUE(sink.log.empty());
}

TEST(Progress, BaseSinkLoadsLevelTextsFromTheStringTable) {
  static const platform::StringTableEntry kTable[] = {{4100, "Saving picture"}};
  platform::ModuleStrings().Set(kTable, 1);
  DisplaySink sink;
  {
    ProgressScope scope(&sink);
    sink.log.clear();
    scope.SetTextId(4100);
    scope.SetTextId(4101);
  }
  platform::ModuleStrings().Set(nullptr, 0);
  EXPECT_EQ(sink.log[0], "SetText 1 'Saving picture'");
  EXPECT_EQ(sink.log[1], "SetText 1 ''") << "an id without a text gives the empty text";
}

TEST(Progress, FirstSinkIsCurrentUntilItIsDestroyed) {
  ASSERT_EQ(ProgressSink::Current(), nullptr);
  auto first = std::make_unique<RecordingSink>();
  EXPECT_EQ(ProgressSink::Current(), first.get());
  {
    RecordingSink second;
    EXPECT_EQ(ProgressSink::Current(), first.get()) << "a later sink is not current";
  }
  EXPECT_EQ(ProgressSink::Current(), first.get());
  RecordingSink third;
  first.reset();
  EXPECT_EQ(ProgressSink::Current(), nullptr) << "no sink takes over";
  RecordingSink fourth;
  EXPECT_EQ(ProgressSink::Current(), &fourth);
}

}  // namespace
