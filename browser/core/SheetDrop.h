#pragma once
// What a drop on a contact sheet hands on: the dropped files, and for each
// dropped folder the files directly inside it (never the folder itself nor
// its subfolders), in drop order.

#include <string>
#include <vector>

namespace browser {

std::vector<std::string> FilesOfDrop(const std::vector<std::string>& dropped);

}  // namespace browser
