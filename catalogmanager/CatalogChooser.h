#pragma once
// The chooser SDCS_CreateCatalog shows: the modal dialog "Create a Catalog"
// with one button per server (catalogmanager/gui/). Built without the window
// toolkit, or in a process without a wx application, nothing is shown and the
// answer is -1.

#include <vector>

class CTypedCatalogHelper;

// The index of the chosen server in `servers`, or -1 (Cancel, closed).
int ChooseCatalogServer(const std::vector<CTypedCatalogHelper*>& servers);
