#pragma once
// The window part of the disk plug-in: the folder dialog behind CreateCatalog
// and the server icon behind DrawServerIcon. Both need the host's wx
// application; without one the chooser answers cancelled and the icon is not
// drawn.

class DiskCatalogServer;

void InstallDiskServerDialogs(DiskCatalogServer& server);
