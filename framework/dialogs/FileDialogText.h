#pragma once
// The texts of the file dialogs: the type lists handed to the file control
// and the file name's extension kept in step with the chosen type.

#include <string>
#include <vector>

class FileFormatList;

namespace framework {

// One entry of a type list.
struct FileTypeEntry {
  std::string description;
  std::string pattern;  // "*.jpg", or patterns joined by ';'
};

// The Open dialog's list: one entry a format, in registration order, then
// "All application files" with every pattern, each followed by ';'. That last
// entry is the one to preselect.
std::vector<FileTypeEntry> OpenDialogTypes(const FileFormatList& formats);
// The Save As dialog's list: one entry a format, no entry for all types.
std::vector<FileTypeEntry> SaveDialogTypes(const FileFormatList& formats);
// "description|pattern|..." for the file control.
std::string Wildcard(const std::vector<FileTypeEntry>& types);

// The name with the extension of the chosen type (".jpg"): the text after the
// last dot of the leaf goes when it is the extension of one of the `known`
// types, ignoring case; any other text stays and the extension follows after
// a dot ("holiday.final" gives "holiday.final.jpg"); a name ending in a dot
// keeps it. A result longer than a path may be leaves the name as it was.
std::string FixExtension(const std::string& name, const std::string& extension,
                         const std::vector<std::string>& known);

}  // namespace framework
