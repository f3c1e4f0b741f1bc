#pragma once
// The slide show's full-screen window: a borderless frame over the whole
// screen that composes the slides on an off-screen surface and shows it,
// ticks the show on a timer, and turns keys and clicks into its moves.
// RunSlideShow runs it modally in an event loop of its own, which waits for
// the timer and the user's input.

#include <cstdint>

#include "imagecore/image/ImageTypes.h"

namespace browser {

class SlideShow;

// Shows the slides full screen until the show ends (the end of the list
// without looping, Esc, a double click, the window closed); kStatusOk
// afterwards, kStatusBadArgument without slides.
ImageStatus RunSlideShow(SlideShow& show);

}  // namespace browser
