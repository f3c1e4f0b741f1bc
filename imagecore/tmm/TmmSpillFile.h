#pragma once
// The tiled memory manager's spill file: pages that do not fit the memory
// budget are written to numbered 48 KB slots of one file per spill drive.

#include <cstdint>
#include <functional>
#include <string>

namespace tmm {

inline constexpr uint32_t kPageBytes = 0xC000;  // 48 KB
inline constexpr uint16_t kMaxSlots = 0xFFFF;   // slot numbers are 16-bit, 1-based
inline constexpr char kSpillFileName[] = "TMMSPILL.TMP";

// Where the program keeps its spill file: the program's folder when it is
// writable, else $XDG_CACHE_HOME/snapdeck (default ~/.cache/snapdeck), made
// with mode 0700 when missing. Empty when no folder can be had.
std::string DefaultSpillFolder();
// The same choice for a given program folder.
std::string SpillFolderFor(const std::string& programDir);

// Test seam: the hook is asked before every operation on a spill file and a
// nonzero answer is the errno that operation then fails with.
enum class SpillOp { Create, Grow, Read, Write };
void SetSpillFaultHook(std::function<int(SpillOp)> hook);

// One spill drive: the open file, its slot limit (pages it is sized for), the
// slots handed out so far and the free disk space it must leave.
class SpillFile {
 public:
  SpillFile() = default;
  SpillFile(SpillFile&& other) noexcept;
  SpillFile& operator=(SpillFile&& other) noexcept;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile();

  // Creates (or truncates) the file, private to the user and never through a
  // symbolic link, and sizes it for `slots` pages. Answers 0, 0x9FF0 when it
  // cannot be created or 0x9FF1 when it cannot be sized.
  int Create(const std::string& path, uint16_t slots, uint32_t reserveKB);

  // Hands out the next slot below the limit; false when all are taken.
  bool TakeSlot(uint16_t* slot);
  // Grows the file by one slot and hands it out, when the disk keeps its
  // reserve plus one page free and the space can be allocated.
  bool GrowSlot(uint16_t* slot);

  // Page I/O at a 1-based slot: 0 or a Tmm code (read: 0x9000 failed,
  // 0x9FFE short; write: 0x9FFF).
  int ReadPage(uint16_t slot, void* bytes);
  int WritePage(uint16_t slot, const void* bytes);

  // Closes the file and, when the close succeeded, deletes it.
  void CloseAndDelete();

  uint16_t SlotsHandedOut() const { return handedOut_; }
  uint16_t SlotLimit() const { return limit_; }
  const std::string& Path() const { return path_; }
  uint32_t PagesWritten() const { return pagesWritten_; }
  uint32_t PagesRead() const { return pagesRead_; }

 private:
  int fd_ = -1;
  std::string path_;
  uint16_t limit_ = 0;
  uint16_t handedOut_ = 0;
  uint32_t reserveKB_ = 0;
  uint32_t pagesWritten_ = 0;
  uint32_t pagesRead_ = 0;
};

}  // namespace tmm
