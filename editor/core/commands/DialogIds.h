#pragma once
// The ids by which the commands ask for their parameter dialogs.

#include <cstdint>

inline constexpr int32_t kGammaDialog = 169;
inline constexpr int32_t kColorBalanceDialog = 219;
inline constexpr int32_t kBrightnessDialog = 856;
inline constexpr int32_t kContrastDialog = 857;
inline constexpr int32_t kBlurDialog = 859;
inline constexpr int32_t kSharpenDialog = 860;
inline constexpr int32_t kResizeDialog = 861;
inline constexpr int32_t kEdgeDialog = 870;
