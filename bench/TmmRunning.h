#pragma once
// Tmm running for a benchmark, with its spill file in a private folder.

#include <cstdint>
#include <string>

#include "TempFolder.h"
#include "imagecore/tmm/Tmm.h"
#include "imagecore/tmm/TmmSpillFile.h"

class TmmRunning {
 public:
  explicit TmmRunning(uint32_t budgetKB) {
    const std::string path = folder_ / tmm::kSpillFileName;
    const TmmSpillDrive drive{path.c_str(), 0, 0};
    ok_ = !folder_.Path().empty() && TmmStartup(0, budgetKB, 1, &drive, nullptr) == 0;
  }
  ~TmmRunning() { TmmShutdown(); }
  TmmRunning(const TmmRunning&) = delete;
  TmmRunning& operator=(const TmmRunning&) = delete;
  bool ok() const { return ok_; }

 private:
  TempFolder folder_;
  bool ok_ = false;
};
