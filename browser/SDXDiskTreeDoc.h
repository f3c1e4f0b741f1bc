#pragma once
// The drive tree's document: hands the folder the user chose to the program,
// which shows it in the disk sheet and keeps it as "Last Folder".

#include <string>

class SDXDiskTreeDoc {
 public:
  virtual ~SDXDiskTreeDoc() = default;

  // Nothing for an empty path.
  virtual void ShowFolder(const std::string& path, bool force);
};
