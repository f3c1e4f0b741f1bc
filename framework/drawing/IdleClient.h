#pragma once
// Work done a step at a time while the interface thread has nothing else to
// do. Every living client is in one list, in the order of construction; the
// application's idle handler lets each take one step per idle pass and asks
// for more idle time only while some client says it has more work.

#include <vector>

class IdleClient {
 public:
  IdleClient();
  IdleClient(const IdleClient&) = delete;
  IdleClient& operator=(const IdleClient&) = delete;
  virtual ~IdleClient();

  // One small step; true when more work is waiting.
  virtual bool OnIdle() = 0;

  // Lets every client registered when the pass starts take one step, first to
  // last; a client destroyed during the pass (by another's step or its own) is
  // not called. True when some client has more work. Does nothing while a
  // Block is alive.
  static bool DispatchIdle();

  // Holds idle steps back for its lifetime (while a progress dialog pumps
  // events inside a long operation).
  class Block {
   public:
    Block();
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
  };
};
