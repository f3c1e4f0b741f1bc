#pragma once
// The template pictures of a folder: the 640 x 480 RGB pictures among its
// regular files, by name. Anything else (sub-folders, pipes, devices, files
// no format reads) is left out without being opened, so a pipe in a folder
// the user chose never blocks the scan. Each entry's file object lives as
// long as the list, so its thumbnail is decoded once.

#include <memory>
#include <string>
#include <vector>

class Image;
class SDXImageDocFile;

class TemplateList {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // The program's own templates: the data folder beside the program's
  // folder, as the build tree and an installed copy both lay it out.
  static std::string ProgramFolder(const std::string& programDirectory);

  TemplateList();
  ~TemplateList();

  // Replaces the list with the folder's templates; a missing folder gives
  // none. The count.
  size_t Scan(const std::string& folder);

  size_t Count() const { return entries_.size(); }
  const std::string& PathAt(size_t index) const { return entries_.at(index).path; }
  SDXImageDocFile& FileAt(size_t index) const { return *entries_.at(index).file; }
  // The file's own thumbnail, else one made from the whole picture: decoded
  // at the first call only, kept by the file. Null when neither can be had.
  Image* Thumbnail(size_t index);

 private:
  struct Entry {
    std::string path;
    std::unique_ptr<SDXImageDocFile> file;
    bool thumbnailTried = false;
  };
  std::vector<Entry> entries_;
};
