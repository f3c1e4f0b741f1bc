#include "framework/drawing/IdleClient.h"

#include <algorithm>

// The clients a dispatch calls, taken when it starts; a client that goes
// during the pass is cleared from every running pass.
namespace {

struct Pass;

// Interface thread only; no lock.
struct IdleState {
  std::vector<IdleClient*> clients;
  Pass* passes = nullptr;  // innermost running dispatch
  int blocks = 0;
};

IdleState& State() {
  static IdleState state;
  return state;
}

struct Pass {
  Pass() : clients(State().clients), outer(State().passes) { State().passes = this; }
  ~Pass() { State().passes = outer; }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

  std::vector<IdleClient*> clients;
  Pass* outer;
};

}  // namespace

IdleClient::IdleClient() { State().clients.push_back(this); }

IdleClient::~IdleClient() {
  IdleState& state = State();
  std::erase(state.clients, this);
  for (Pass* pass = state.passes; pass; pass = pass->outer)
    std::replace(pass->clients.begin(), pass->clients.end(), this, static_cast<IdleClient*>(nullptr));
}

bool IdleClient::DispatchIdle() {
  IdleState& state = State();
  if (state.blocks > 0)
    return false;
  Pass pass;
  bool moreWork = false;
  for (IdleClient*& client : pass.clients) {
    if (client && client->OnIdle())
      moreWork = true;
  }
  return moreWork;
}

IdleClient::Block::Block() { ++State().blocks; }

IdleClient::Block::~Block() { --State().blocks; }
