#pragma once
// How long a waiting step sleeps before it looks again for work that comes
// without a word: soon after something came, twice as long after each look
// that found nothing, up to a ceiling. Steady arrivals are picked up at once;
// a wait that never ends costs a look per ceiling.

namespace browser {

class RetrySchedule {
 public:
  RetrySchedule(int shortestMs, int longestMs);

  // The wait before the next look, after a look that found nothing.
  int NextWaitMs();
  // Something came: the next wait is the shortest again.
  void Reset() { nextMs_ = shortestMs_; }

 private:
  int shortestMs_;
  int longestMs_;
  int nextMs_;
};

}  // namespace browser
