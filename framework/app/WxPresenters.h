#pragma once
// Puts the platform's message boxes and prompts, and the image library's
// window enabling and cursors, on the window toolkit; the toolkit's own
// failed checks go to the debug output.

namespace framework {

void InstallWxPresenters();

}  // namespace framework
