#pragma once
// Puts the platform's message boxes and prompts, and the image library's
// window enabling and cursors, on the window toolkit.

namespace framework {

void InstallWxPresenters();

}  // namespace framework
