#include "editor/core/templates/TemplateList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "fileformats/FileFormatRegistry.h"
#include "fileformats/ImageError.h"
#include "fileformats/SDXImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/ImageTypes.h"

namespace {

// The image-file object that reads the path, when it holds a template.
std::unique_ptr<SDXImageDocFile> OpenTemplate(const std::string& path) {
  const DiskFile stream{PathName(path.c_str())};
  std::unique_ptr<SDXDocumentFile> file(CreateImageDocFileForFile(stream, kFileFormatMaskImages, true, true));
  auto* picture = dynamic_cast<SDXImageDocFile*>(file.get());
  if (!picture || picture->GetWidth() != TemplateList::kWidth || picture->GetHeight() != TemplateList::kHeight ||
      picture->GetColorKind() != kImageRgb)
    return nullptr;
  file.release();
  return std::unique_ptr<SDXImageDocFile>(picture);
}

}  // namespace

std::string TemplateList::ProgramFolder(const std::string& programDirectory) {
  return (std::filesystem::path(programDirectory) / ".." / "share" / "snapdeck" / "TEMPLATES").lexically_normal().string();
}

TemplateList::TemplateList() = default;
TemplateList::~TemplateList() = default;

size_t TemplateList::Scan(const std::string& folder) {
  entries_.clear();
  std::vector<std::string> paths;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code statError;
    if (name.empty() || name[0] == '.' || !it->is_regular_file(statError))
      continue;
    paths.push_back(it->path().string());
  }
  std::sort(paths.begin(), paths.end());
  for (std::string& path : paths)
    if (std::unique_ptr<SDXImageDocFile> file = OpenTemplate(path))
      entries_.push_back({std::move(path), std::move(file)});
  return entries_.size();
}

Image* TemplateList::Thumbnail(size_t index) {
  Entry& entry = entries_.at(index);
  if (!entry.thumbnailTried) {
    entry.thumbnailTried = true;
    if (entry.file->ReadThumbnail() != kStatusOk || !entry.file->GetThumbnail())
      entry.file->ReadFullImageAsThumbnail(nullptr);
  }
  return entry.file->GetThumbnail();
}
