// The manager built without the window toolkit: no server can be chosen.
#include "catalogmanager/CatalogChooser.h"

int ChooseCatalogServer(const std::vector<CTypedCatalogHelper*>&) { return -1; }
