#pragma once
// The menus of the image window: File, Edit, View, Image, Filter, Tools,
// Window and Help, with their keys.

class wxMenuBar;

namespace shell {

wxMenuBar* MakeImageMenus();

}  // namespace shell
