#include "editor/tools/ToolCursors.h"

#include <wx/image.h>

#include <map>
#include <string_view>

namespace {

constexpr int kSide = 16;

// 16 x 16 pictures: '#' black, '.' white, ' ' clear; the hot spot where
// the picture has 'o' (a black pixel).
struct Drawing {
  int id;
  const char* rows[kSide];
};

constexpr Drawing kDrawings[] = {
    {kCursorMove,
     {"       .        ", "      .#.       ", "     .###.      ", "    ...#...     ", "   .#..#..#.    ",
      "  .##..#..##.   ", " .###########.  ", "  .##..o..##.   ", "   .#..#..#.    ", "    ...#...     ",
      "     .###.      ", "      .#.       ", "       .        ", "                ", "                ",
      "                "}},
    {kCursorLasso,
     {"    .......     ", "  ..#######..   ", " .##.......##.  ", ".#.         .#. ", ".#.         .#. ",
      " .#.       .#.  ", "  .##.....##.   ", "   .#.####..    ", "   .#.....      ", "    .#.         ",
      "    .#.         ", "     o.         ", "     .          ", "                ", "                ",
      "                "}},
    {kCursorWand,
     {"o.              ", ".#.  .         ", " .#.  #  .       ", "  .#.   .#.     ", "   .#.   .      ",
      "    .#.         ", "     .##.       ", "     .###.      ", "      .###.     ", "       .###.    ",
      "        .###.   ", "         .###.  ", "          .##.  ", "           ..   ", "                ",
      "                "}},
    {kCursorRotate,
     {"     ......     ", "   ..######..   ", "  .##......##.  ", " .#.        .#. ", " .#.         .  ",
      ".#.     .       ", ".#.     #.      ", ".#.  ...o#.     ", ".#.  .####.     ", " .#.     #.     ",
      " .#.     .      ", "  .##......     ", "   ..######..   ", "     ......     ", "                ",
      "                "}},
    {kCursorHandle,
     {"       .        ", "      .#.       ", "     .###.      ", "    .#####.     ", "      .#.       ",
      "  .   .#.   .   ", " .#.......#.    ", ".######o######. ", " .#.......#.    ", "  .   .#.   .   ",
      "      .#.       ", "    .#####.     ", "     .###.      ", "      .#.       ", "       .        ",
      "                "}},
    {kCursorSelect,
     {"       .        ", "       #        ", "       .        ", "       #        ", "       .        ",
      "                ", "                ", "#.#.#  o  #.#.# ", "                ", "                ",
      "       .        ", "       #        ", "       .        ", "       #        ", "       .        ",
      "                "}},
    {kCursorZoomIn,
     {"   .....        ", "  .#####.       ", " .#.....#.      ", ".#.  #  .#.     ", ".#.  #  .#.     ",
      ".#.##o##.#.     ", ".#.  #  .#.     ", ".#.  #  .#.     ", " .#.....#.      ", "  .#####.#.     ",
      "       .###.    ", "        .###.   ", "         .###.  ", "          .##.  ", "           ..   ",
      "                "}},
    {kCursorZoomOut,
     {"   .....        ", "  .#####.       ", " .#.....#.      ", ".#.     .#.     ", ".#.     .#.     ",
      ".#.##o##.#.     ", ".#.     .#.     ", ".#.     .#.     ", " .#.....#.      ", "  .#####.#.     ",
      "       .###.    ", "        .###.   ", "         .###.  ", "          .##.  ", "           ..   ",
      "                "}},
    {kCursorCopy,
     {"       .        ", "      .#.       ", "     .###.      ", "    ...#...     ", "   .#..#..#.    ",
      "  .##..#..##.   ", " .###########.  ", "  .##..o..##.   ", "   .#..#..#.... ", "    ...#....#.  ",
      "     .###..#.   ", "      .#.####.  ", "       .  .#.   ", "          .#.   ", "           .    ",
      "                "}},
};

wxCursor Draw(const Drawing& drawing) {
  wxImage image(kSide, kSide);
  image.SetMask(true);
  image.SetMaskColour(255, 0, 255);
  int hotX = 0, hotY = 0;
  for (int y = 0; y < kSide; ++y) {
    const std::string_view row = drawing.rows[y];
    for (int x = 0; x < kSide; ++x) {
      const char c = x < static_cast<int>(row.size()) ? row[x] : ' ';
      if (c == 'o') {
        hotX = x;
        hotY = y;
      }
      if (c == '#' || c == 'o')
        image.SetRGB(x, y, 0, 0, 0);
      else if (c == '.')
        image.SetRGB(x, y, 255, 255, 255);
      else
        image.SetRGB(x, y, 255, 0, 255);
    }
  }
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
  return wxCursor(image);
}

}  // namespace

const wxCursor& ToolCursor(int cursorId) {
  static std::map<int, wxCursor> made;  // interface thread only
  if (auto found = made.find(cursorId); found != made.end())
    return found->second;
  wxCursor cursor = cursorId == kCursorCross ? wxCursor(wxCURSOR_CROSS) : *wxSTANDARD_CURSOR;
  for (const Drawing& drawing : kDrawings)
    if (drawing.id == cursorId)
      cursor = Draw(drawing);
  return made.emplace(cursorId, cursor).first->second;
}
