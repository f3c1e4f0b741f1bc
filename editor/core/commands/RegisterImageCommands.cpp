/*
 * Walks a constant table of command ids, name ids and factory functions, makes one object per row
 * and hands it to the registry, which takes ownership. Rows are registered in table order, which
 * is also the order in which the registry searches them.
 */
#include "editor/core/commands/RegisterImageCommands.h"

#include <new>

#include "editor/core/commands/TemplateSuperimposeCommand.h"
#include "editor/core/commands/adjust/FilterCommands.h"
#include "editor/core/commands/adjust/InstantFixCommand.h"
#include "editor/core/commands/clipboard/CopyCommand.h"
#include "editor/core/commands/clipboard/PasteCommand.h"
#include "editor/core/commands/depth/ColorDepthCommands.h"
#include "editor/core/commands/geometry/CropCommand.h"
#include "editor/core/commands/geometry/FlipCommands.h"
#include "editor/core/commands/geometry/ResizeCommand.h"
#include "editor/core/commands/geometry/RotateCommands.h"
#include "editor/core/commands/selection/SelectAllCommand.h"
#include "framework/hooks/CommandNumbers.h"

namespace {

// The allocation does not throw: a shortage of memory comes back as a null pointer, which
// RegisterImageCommands tests. Each instantiation has the same signature, so the table can hold
// them side by side.
template <class Command>
std::unique_ptr<ImageCommand> Make() {
  return std::unique_ptr<ImageCommand>(new (std::nothrow) Command);
}

struct Row {
  int32_t commandId;
  int32_t nameId;
  // A plain function pointer keeps the row a literal type, as the constexpr table needs.
  std::unique_ptr<ImageCommand> (*make)();
};

// A name id of -1 means that the command has no name string. Give a new row a command id of its
// own: with a repeated id, Find would keep returning the command of the earlier row.
constexpr Row kCommands[] = {
    {commands::kBrightness, 33501, Make<BrightnessCommand>},
    {commands::kContrast, 33502, Make<ContrastCommand>},
    {commands::kColorBalance, 33505, Make<ColorBalanceCommand>},
    {commands::kBlur, 33512, Make<BlurCommand>},
    {commands::kSharpen, 33513, Make<SharpenCommand>},
    {commands::kGamma, 33504, Make<GammaCommand>},
    {commands::kRotateLeft, 33507, Make<RotateLeftCommand>},
    {commands::kRotateRight, 33508, Make<RotateRightCommand>},
    {commands::kRotate180, 33509, Make<Rotate180Command>},
    {commands::kFlipHorizontal, 33511, Make<FlipHorizontalCommand>},
    {commands::kFlipVertical, 33510, Make<FlipVerticalCommand>},
    {commands::kResize, 33506, Make<ResizeCommand>},
    {commands::kBilevel, 33514, Make<BilevelCommand>},
    {commands::kGray, 33515, Make<GrayCommand>},
    {commands::kSystemPalette, 33516, Make<SystemPaletteCommand>},
    {commands::kCustomPalette, 33517, Make<CustomPaletteCommand>},
    {commands::kSixteenColor, 33519, Make<SixteenColorCommand>},
    {commands::kRgb, 33518, Make<RgbCommand>},
    {commands::kTemplateSuperimpose, 33522, Make<TemplateSuperimposeCommand>},
    {commands::kCrop, 33525, Make<CropCommand>},
    {commands::kEdge, 33527, Make<EdgeCommand>},
    {commands::kInstantFix, 33554, Make<InstantFixCommand>},
    {commands::kSelectAll, -1, Make<SelectAllCommand>},
    {commands::kSelectNone, -1, Make<SelectNoneCommand>},
    {commands::kCopy, -1, Make<CopyCommand>},
    {commands::kCut, -1, Make<CutCommand>},
    {commands::kPaste, -1, Make<PasteCommand>},
};

}  // namespace

bool RegisterImageCommands(ImageCommandRegistry& registry) {
  for (const Row& row : kCommands) {
    std::unique_ptr<ImageCommand> command = row.make();
    // The null test has to come before the move, since Add would register a null command as a node
    // that finds nothing. The -1 leaves out the alternate id, so these commands are found by their
    // command id alone.
    if (!command || !registry.Add(std::move(command), row.nameId, row.commandId, -1))
      return false;
  }
  return true;
}
