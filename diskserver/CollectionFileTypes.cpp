/*
 * Builds the file dialog's filters from one table of types. CollectionFileTypeFilters turns each
 * row into a filter and gathers the patterns for the two combined filters on the way.
 * DefaultCollectionFilter relies on those two being added last.
 */
#include "diskserver/CollectionFileTypes.h"

#include <algorithm>
#include <cctype>

#include "diskserver/DiskServerStrings.h"
#include "imagecore/base/TextString.h"

namespace {

// `description` is a string resource id, and `image` tells whether the type belongs in the
// combined image filter.
struct FileType {
  unsigned description;
  const char* patterns;
  bool image;
};

constexpr FileType kFileTypes[] = {
    {kStrTypeAvi, "*.AVI", true},        {kStrTypeWave, "*.WAV", false},      {kStrTypeBmp, "*.BMP", true},
    {kStrTypeEps, "*.EPS", true},        {kStrTypeFlashPix, "*.FPX", true},   {kStrTypeGif, "*.GIF", true},
    {kStrTypeJpeg, "*.JPG", true},       {kStrTypePict, "*.PCT", true},       {kStrTypePcx, "*.PCX;*.PCC", true},
    {kStrTypePhotoCd, "*.PCD", true},    {kStrTypePhotoshop, "*.PSD", true},  {kStrTypeTiff, "*.TIF", true},
};

std::string Text(unsigned id) {
  TextString text;
  text.LoadString(id);
  return text.Text();
}

// "*.PCX;*.PCC" becomes "*.PCX;*.pcx;*.PCC;*.pcc".
std::string BothCases(const std::string& patterns) {
  std::string both;
  size_t start = 0;
  while (start <= patterns.size()) {
    // After the last ';' find gives npos, which min cuts to the length. For the 11 characters of
    // "*.PCX;*.PCC" the passes take 0 to 5 and 6 to 11, then start is 12 and the loop ends.
    const size_t end = std::min(patterns.find(';', start), patterns.size());
    const std::string pattern = patterns.substr(start, end - start);
    std::string lower = pattern;
    // The character is taken as unsigned because tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    both += (both.empty() ? "" : ";") + pattern + ";" + lower;
    start = end + 1;
  }
  return both;
}

void Join(std::string& list, const std::string& patterns) { list += (list.empty() ? "" : ";") + patterns; }

}  // namespace

std::vector<FileTypeFilter> CollectionFileTypeFilters() {
  std::vector<FileTypeFilter> filters;
  std::string images;
  std::string all;
  for (const FileType& type : kFileTypes) {
    const std::string patterns = BothCases(type.patterns);
    filters.push_back({Text(type.description), patterns});
    if (type.image)
      Join(images, patterns);
    Join(all, patterns);
  }
  // The images filter must stay second to last, since the default is found by position.
  filters.push_back({Text(kStrAllImageFiles), images});
  filters.push_back({Text(kStrAllApplicationFiles), all});
  return filters;
}

size_t DefaultCollectionFilter(const std::vector<FileTypeFilter>& filters) {
  // The 12 types and 2 combined filters make 14, so the default is index 12. Shorter lists give 0,
  // as the subtraction would wrap below zero.
  return filters.size() >= 2 ? filters.size() - 2 : 0;
}
