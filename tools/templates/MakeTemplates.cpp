// Writes the program's template pictures into the folder named on the
// command line.

#include <cstdio>
#include <filesystem>
#include <string>

#include "imagecore/image/GlobalMemoryImage.h"
#include "tools/templates/TemplateArt.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_templates FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code error;
  // The error_code form does not throw. Its result is not tested, because a folder that could not
  // be made shows up as a failed write below.
  std::filesystem::create_directories(folder, error);
  for (const std::string& name : templateart::TemplateNames()) {
    const std::unique_ptr<GlobalMemoryImage> picture = templateart::DrawTemplate(name);
    const std::string path = (folder / name).string();
    // The first failure ends the run; pictures written before it stay in the folder.
    if (!picture || !templateart::WriteBitmapFile(*picture, path)) {
      std::fprintf(stderr, "make_templates: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
