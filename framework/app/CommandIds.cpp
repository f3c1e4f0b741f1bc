#include "framework/app/CommandIds.h"

#include <wx/defs.h>

#include "framework/hooks/CommandNumbers.h"

namespace framework {

namespace {

struct StockId {
  int32_t command;
  int wxId;
};

constexpr StockId kStockIds[] = {
    {57600, wxID_NEW},
    {57601, wxID_OPEN},
    {57602, wxID_CLOSE},
    {commands::kFileSave, wxID_SAVE},
    {commands::kFileSaveAs, wxID_SAVEAS},
    {57607, wxID_PRINT},
    {commands::kUndo, wxID_UNDO},
    {commands::kRedo, wxID_REDO},
    {commands::kCopy, wxID_COPY},
    {commands::kCut, wxID_CUT},
    {commands::kPaste, wxID_PASTE},
    {57665, wxID_EXIT},
};

}  // namespace

int WxIdOf(int32_t command) {
  for (const StockId& stock : kStockIds)
    if (stock.command == command)
      return stock.wxId;
  return command;
}

int32_t CommandOf(int wxId) {
  for (const StockId& stock : kStockIds)
    if (stock.wxId == wxId)
      return stock.command;
  return wxId;
}

}  // namespace framework
