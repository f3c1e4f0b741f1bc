#pragma once
// The columns of the details tables of the disk and camera browsers: each
// column's name in the string table and its ids in the two tables.

#include <cstdint>
#include <vector>

#include "imagecore/base/TextString.h"

namespace settings {

enum class DetailsList { kDisk, kCamera };

// Separator after each name of a column list.
inline constexpr char kColumnSeparator = '@';
// Bounds of the column tables and of a list rebuilt by a removal.
inline constexpr int kMaxDiskColumns = 25;
inline constexpr int kMaxCameraColumns = 15;
inline constexpr int kMaxColumnName = 31;
inline constexpr int kMaxColumnList = 127;

// Column ids of the names in `list`, in list order; names without a column in
// that table are skipped, and the ids stop at the table's capacity.
std::vector<int32_t> ColumnIds(DetailsList which, const char* list);

// The name given back for a column id: empty when the id has none in that
// table (the disk table's image column included).
TextString ColumnName(DetailsList which, int32_t id);

// `list` without the names equal (case kept) to `name`, each remaining name
// followed by the separator, empty ones included. Names longer than
// kMaxColumnName are dropped and a name that would take the list past
// kMaxColumnList is left out whole, with the names after it.
TextString RemoveColumnName(const char* list, const char* name);

}  // namespace settings
