#pragma once
// Menus built from tables of items by command number.

#include <cstdint>
#include <initializer_list>

class wxMenu;

namespace shell {

enum class Item { kPlain, kCheck, kRadio, kSeparator };

struct MenuItem {
  int32_t command;  // 0 for a separator
  const char* text;
  Item kind = Item::kPlain;
};

inline constexpr MenuItem kSeparator{0, nullptr, Item::kSeparator};

// A menu of the items, each under its command's wx id.
wxMenu* MakeMenu(std::initializer_list<MenuItem> items);

}  // namespace shell
