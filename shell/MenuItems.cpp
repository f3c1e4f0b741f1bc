#include "shell/MenuItems.h"

#include <wx/menu.h>

#include "framework/app/CommandIds.h"

namespace shell {

wxMenu* MakeMenu(std::initializer_list<MenuItem> items) {
  auto* menu = new wxMenu;
  for (const MenuItem& item : items) {
    if (item.kind == Item::kSeparator) {
      menu->AppendSeparator();
      continue;
    }
    const wxItemKind kind = item.kind == Item::kCheck   ? wxITEM_CHECK
                            : item.kind == Item::kRadio ? wxITEM_RADIO
                                                        : wxITEM_NORMAL;
    menu->Append(framework::WxIdOf(item.command), wxString::FromUTF8(item.text), wxString(), kind);
  }
  return menu;
}

}  // namespace shell
