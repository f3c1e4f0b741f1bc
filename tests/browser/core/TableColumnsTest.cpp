#include <gtest/gtest.h>

#include "browser/core/BrowserStrings.h"
#include "browser/core/TableColumns.h"

namespace {

using browser::ResizeOutcome;
using browser::TableColumn;

class TableColumns : public ::testing::Test {
 protected:
  void SetUp() override { browser::InstallBrowserStrings(); }
};

std::vector<TableColumn> Columns(std::initializer_list<int32_t> kinds) {
  std::vector<TableColumn> columns;
  for (int32_t kind : kinds)
    columns.push_back(browser::MakeColumn(kind));
  return columns;
}

TEST_F(TableColumns, EachKindHasItsTitleWidthAndAlignment) {
  struct Case {
    int32_t kind;
    const char* title;
    int32_t width;
    bool right;
  };
  const Case cases[] = {{10, "Name", 150, false}, {3, "Size", 75, true},   {9, "Comment", 200, false},
                        {18, " ", 40, false},     {12, "Continuous Number", 50, true},
                        {6, "", 150, false},      {99, "", 150, false}};
  for (const Case& test : cases) {
    const TableColumn column = browser::MakeColumn(test.kind);
    EXPECT_STREQ(column.title.Text(), test.title) << test.kind;
    EXPECT_EQ(column.width, test.width) << test.kind;
    EXPECT_EQ(column.rightAligned, test.right) << test.kind;
  }
}

// A drag of the divider of the column of `kind` (after a 150-px Name column)
// by `dx`, the line kept within its limit.
ResizeOutcome Drag(int32_t kind, int32_t dx, int32_t* widthBefore = nullptr) {
  const std::vector<TableColumn> columns = Columns({10, kind});
  const int32_t divider = 150 + columns[1].width;
  const auto hit = browser::HitColumnDivider(columns, divider + 2, 10, 0, 20);
  EXPECT_TRUE(hit);
  EXPECT_EQ(hit->column, 1u);
  if (widthBefore)
    *widthBefore = columns[1].width;
  const int32_t line = browser::ResizeLineX(divider + dx, hit->limit, 2000);
  return browser::ResizeColumn(columns[1].width, divider, line);
}

TEST_F(TableColumns, ADividerDragResizesRemovesOrLeavesTheColumn) {
  // 100 px to the left of a 75-px column: the line stops at its left edge.
  EXPECT_EQ(Drag(3, -100).kind, ResizeOutcome::kRemoved);
  EXPECT_EQ(Drag(3, -4).kind, ResizeOutcome::kUnchanged);
  EXPECT_EQ(Drag(3, 4).kind, ResizeOutcome::kUnchanged);
  const ResizeOutcome wider = Drag(3, 30);
  EXPECT_EQ(wider.kind, ResizeOutcome::kResized);
  EXPECT_EQ(wider.width, 105);
  const ResizeOutcome narrower = Drag(3, -71);
  EXPECT_EQ(narrower.kind, ResizeOutcome::kResized);
  EXPECT_EQ(narrower.width, 4);
}

TEST_F(TableColumns, TheNameColumnStaysAtLeast150Wide) {
  std::vector<TableColumn> columns = Columns({10, 3});
  columns[0].width = 300;
  const auto hit = browser::HitColumnDivider(columns, 300, 5, 0, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->limit, 150);
  const ResizeOutcome outcome = browser::ResizeColumn(300, 300, browser::ResizeLineX(0, hit->limit, 2000));
  EXPECT_EQ(outcome.kind, ResizeOutcome::kResized);
  EXPECT_EQ(outcome.width, 150);
  // At 150 already, the divider does not move left at all.
  columns[0].width = 150;
  const auto atMinimum = browser::HitColumnDivider(columns, 150, 5, 0, 20);
  ASSERT_TRUE(atMinimum);
  EXPECT_EQ(browser::ResizeColumn(150, 150, browser::ResizeLineX(20, atMinimum->limit, 2000)).kind,
            ResizeOutcome::kUnchanged);
}

TEST_F(TableColumns, DividersAreHitWithinThreePixelsInTheHeaderOnly) {
  const std::vector<TableColumn> columns = Columns({10, 3, 9});
  struct Case {
    int32_t x, y, scrollX;
    std::optional<size_t> column;
  };
  const Case cases[] = {{150, 5, 0, 0},  {153, 5, 0, 0},           {154, 5, 0, std::nullopt},
                        {222, 21, 0, 1}, {225, 22, 0, std::nullopt}, {125, 5, 100, 1},
                        {80, 5, 0, std::nullopt}};
  for (const Case& test : cases) {
    const auto hit = browser::HitColumnDivider(columns, test.x, test.y, test.scrollX, 20);
    EXPECT_EQ(hit ? std::optional(hit->column) : std::nullopt, test.column) << test.x << "," << test.y;
  }
  // Scrolled, the limit is in client coordinates.
  EXPECT_EQ(browser::HitColumnDivider(columns, 125, 5, 100, 20)->limit, 50);
}

TEST_F(TableColumns, TheLineStopsTwentyPixelsPastTheVisibleRight) {
  EXPECT_EQ(browser::ResizeLineX(900, 10, 500), 520);
  EXPECT_EQ(browser::ResizeLineX(-50, 10, 500), 10);
}

TEST_F(TableColumns, TheSpanOfAColumnKind) {
  const std::vector<TableColumn> columns = Columns({3, 10});
  EXPECT_EQ(browser::ColumnSpan(columns, browser::kColumnName), (std::pair<int32_t, int32_t>(75, 225)));
  EXPECT_FALSE(browser::ColumnSpan(columns, 9));
}

}  // namespace
