#pragma once
// How the desktop lays its background picture out.

namespace platform {

enum class BackgroundPlacement { Tile, Centre, Stretch };

// A desktop's own value for `placement`, given its values for the three.
template <typename Value>
Value PlacementValue(BackgroundPlacement placement, Value tile, Value centre, Value stretch) {
  switch (placement) {
    case BackgroundPlacement::Tile:
      return tile;
    case BackgroundPlacement::Stretch:
      return stretch;
    case BackgroundPlacement::Centre:
      break;
  }
  return centre;
}

}  // namespace platform
