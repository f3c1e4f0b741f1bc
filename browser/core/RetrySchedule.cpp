#include "browser/core/RetrySchedule.h"

#include <algorithm>

namespace browser {

RetrySchedule::RetrySchedule(int shortestMs, int longestMs)
    : shortestMs_(std::max(1, shortestMs)), longestMs_(std::max(shortestMs_, longestMs)), nextMs_(shortestMs_) {}

int RetrySchedule::NextWaitMs() {
  const int wait = nextMs_;
  nextMs_ = std::min(longestMs_, 2 * nextMs_);
  return wait;
}

}  // namespace browser
