#include "framework/settings/DetailsColumns.h"

#include <string>
#include <string_view>

#include "platform/module/ModuleStrings.h"

namespace settings {

namespace {

constexpr int32_t kNoColumn = -1;

struct Column {
  unsigned nameId;
  int32_t diskId;
  int32_t cameraId;
};

constexpr Column kColumns[] = {
    {61461, 18, 18},  // Image
    {33528, 10, 10},  // Name
    {33529, 0, kNoColumn},
    {33530, 1, kNoColumn},
    {33531, 2, 2},
    {33533, 3, 3},
    {33532, 13, kNoColumn},
    {33534, 4, 4},
    {33535, 5, 5},
    {33536, 16, 16},
    {33537, 14, 14},
    {33538, 15, kNoColumn},
    {33539, 11, 11},
    {33540, 12, 12},
    {33541, 7, kNoColumn},
    {33542, 8, kNoColumn},
    {33544, 9, kNoColumn},
    {33543, kNoColumn, 17},
};

// The disk table's image column has no name to give back.
constexpr int32_t kDiskImageColumn = 18;

int32_t IdIn(DetailsList which, const Column& column) {
  return which == DetailsList::kDisk ? column.diskId : column.cameraId;
}

const char* NameOf(const Column& column) {
  const char* name = platform::ModuleStrings().Find(column.nameId);
  return name ? name : "";
}

// Calls `visit` with each name of the list: every text ended by a separator,
// then the text after the last separator when it is not empty.
template <typename Visit>
void ForEachName(const char* list, Visit visit) {
  std::string_view rest = list ? list : "";
  for (size_t end; (end = rest.find(kColumnSeparator)) != std::string_view::npos; rest.remove_prefix(end + 1))
    visit(rest.substr(0, end));
  if (!rest.empty())
    visit(rest);
}

int32_t FindColumn(DetailsList which, std::string_view name) {
  TextString wanted(std::string(name).c_str());
  for (const Column& column : kColumns) {
    int32_t id = IdIn(which, column);
    if (id != kNoColumn && wanted.Compare(NameOf(column), true) == 0)
      return id;
  }
  return kNoColumn;
}

}  // namespace

std::vector<int32_t> ColumnIds(DetailsList which, const char* list) {
  const size_t capacity = which == DetailsList::kDisk ? kMaxDiskColumns : kMaxCameraColumns;
  std::vector<int32_t> ids;
  ForEachName(list, [&](std::string_view name) {
    if (name.empty() || ids.size() == capacity)
      return;
    int32_t id = FindColumn(which, name);
    if (id != kNoColumn)
      ids.push_back(id);
  });
  return ids;
}

TextString ColumnName(DetailsList which, int32_t id) {
  if (which == DetailsList::kDisk && id == kDiskImageColumn)
    return TextString();
  for (const Column& column : kColumns) {
    if (id != kNoColumn && IdIn(which, column) == id)
      return TextString(NameOf(column));
  }
  return TextString();
}

TextString RemoveColumnName(const char* list, const char* name) {
  std::string_view removed = name ? name : "";
  std::string kept;
  bool full = false;
  ForEachName(list, [&](std::string_view entry) {
    if (full || entry == removed || entry.size() > kMaxColumnName)
      return;
    if (kept.size() + entry.size() + 1 > kMaxColumnList) {
      full = true;
      return;
    }
    kept.append(entry).push_back(kColumnSeparator);
  });
  return TextString(kept.c_str());
}

}  // namespace settings
