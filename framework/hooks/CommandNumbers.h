#pragma once
// The program's command numbers, as its menus, toolbars and accelerators
// carry them. The wx side maps each to a wx id (wx's stock id where one
// exists) and back; the editor and the shell name commands by these.

#include <cstdint>

namespace commands {

// The image commands, in the order the application registers them.
inline constexpr int32_t kBrightness = 680;
inline constexpr int32_t kContrast = 681;
inline constexpr int32_t kColorBalance = 32852;
inline constexpr int32_t kBlur = 33405;
inline constexpr int32_t kSharpen = 33406;
inline constexpr int32_t kGamma = 32979;
inline constexpr int32_t kRotateLeft = 32889;
inline constexpr int32_t kRotateRight = 32890;
inline constexpr int32_t kRotate180 = 32888;
inline constexpr int32_t kFlipHorizontal = 32837;
inline constexpr int32_t kFlipVertical = 32838;
inline constexpr int32_t kResize = 32887;
inline constexpr int32_t kBilevel = 33414;
inline constexpr int32_t kGray = 33417;
inline constexpr int32_t kSystemPalette = 33415;
inline constexpr int32_t kCustomPalette = 33416;
inline constexpr int32_t kSixteenColor = 33419;
inline constexpr int32_t kRgb = 33418;
inline constexpr int32_t kTemplateSuperimpose = 665;
inline constexpr int32_t kCrop = 33524;
inline constexpr int32_t kEdge = 32816;
inline constexpr int32_t kInstantFix = 685;
inline constexpr int32_t kSelectAll = 32788;
inline constexpr int32_t kSelectNone = 32789;
inline constexpr int32_t kCopy = 57634;
inline constexpr int32_t kCut = 57635;
inline constexpr int32_t kPaste = 57637;

// The image document's own commands.
inline constexpr int32_t kFileSave = 57603;
inline constexpr int32_t kFileSaveAs = 57604;
inline constexpr int32_t kFilePrint = 57607;
inline constexpr int32_t kUndo = 57643;
inline constexpr int32_t kRedo = 57644;
inline constexpr int32_t kErase = 57632;
inline constexpr int32_t kInvert = 32877;
// Repeats the most recent remembered command; then the history's entries
// 1 to 4.
inline constexpr int32_t kRepeatCommand = 33402;
inline constexpr int32_t kHistoryFirst = 33410;
inline constexpr int32_t kHistoryLast = 33413;

// The image view's.
inline constexpr int32_t kZoomIn = 32824;
inline constexpr int32_t kZoomOut = 32826;

}  // namespace commands
