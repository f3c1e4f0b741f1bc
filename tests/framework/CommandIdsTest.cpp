/*
 * Checks that stock command numbers map to their wx ids and back without loss, and that other
 * numbers, such as 33425, pass both ways unchanged.
 */
#include <gtest/gtest.h>
#include <wx/defs.h>

#include "framework/app/CommandIds.h"

TEST(CommandIds, StockCommandsBecomeWxsIdsAndBack) {
  const std::pair<int32_t, int> cases[] = {
      {57603, wxID_SAVE}, {57604, wxID_SAVEAS}, {57643, wxID_UNDO}, {57644, wxID_REDO}, {57634, wxID_COPY},
      {57635, wxID_CUT},  {57637, wxID_PASTE},  {57607, wxID_PRINT}, {57602, wxID_CLOSE},
      {33425, 33425},     {602, 602},           {32890, 32890},
  };
  for (const auto& [command, wxId] : cases) {
    EXPECT_EQ(framework::WxIdOf(command), wxId) << command;
    EXPECT_EQ(framework::CommandOf(wxId), command) << command;
  }
}
