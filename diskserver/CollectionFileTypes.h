#pragma once
// The file types the folder dialog of a new disk catalog filters by: each
// type, then "All Image Files" (every type but sound) and "All Application
// Files" (every type). File names on Linux keep their case, so each pattern
// comes in capitals and in lower case.

#include <string>
#include <vector>

struct FileTypeFilter {
  std::string description;
  std::string patterns;  // joined by ';'
};

std::vector<FileTypeFilter> CollectionFileTypeFilters();

// The filter shown first: "All Image Files".
size_t DefaultCollectionFilter(const std::vector<FileTypeFilter>& filters);
