#include "framework/drawing/IdleClient.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A client that logs its name and then runs its step.
class LoggingClient : public IdleClient {
 public:
  LoggingClient(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  bool OnIdle() override {
    log_.push_back(name_);
    return step_ ? step_() : false;
  }
  std::function<bool()> step_;

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(IdleClient, ADispatchWithoutClientsDoesNothingAndWantsNoMoreTime) {
  EXPECT_FALSE(IdleClient::DispatchIdle());
}

TEST(IdleClient, ClientsAreServedInTheOrderTheyWereMadeAndGoneOnesAreNot) {
  std::vector<std::string> log;
  auto first = std::make_unique<LoggingClient>("first", log);
  LoggingClient second("second", log);
  IdleClient::DispatchIdle();
  first.reset();
  LoggingClient third("third", log);
  IdleClient::DispatchIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second", "third"}));
}

TEST(IdleClient, MoreTimeIsWantedOnlyWhileSomeClientHasWork) {
  std::vector<std::string> log;
  LoggingClient idle("idle", log);
  LoggingClient busy("busy", log);
  int queued = 2;
  busy.step_ = [&] { return --queued > 0; };
  EXPECT_TRUE(IdleClient::DispatchIdle());
  EXPECT_FALSE(IdleClient::DispatchIdle());
  EXPECT_EQ(log.size(), 4u);
}

TEST(IdleClient, ClientsRemovedDuringADispatchAreSafe) {
  const struct {
    const char* name;
    int victim;  // index of the client the first client's step destroys
    std::vector<std::string> served;
  } cases[] = {
      {"itself", 0, {"0", "1", "2"}},
      {"a later one", 2, {"0", "1"}},
      {"the next one", 1, {"0", "2"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> log;
    std::vector<std::unique_ptr<LoggingClient>> clients;
    for (int i = 0; i < 3; ++i)
      clients.push_back(std::make_unique<LoggingClient>(std::to_string(i), log));
    clients[0]->step_ = [&, victim = c.victim] {
      clients[victim].reset();
      return false;
    };
    IdleClient::DispatchIdle();
    EXPECT_EQ(log, c.served) << c.name;
    log.clear();
    IdleClient::DispatchIdle();
    EXPECT_EQ(log.size(), 2u) << c.name;
  }
}

TEST(IdleClient, AClientMadeDuringADispatchWaitsForTheNextOne) {
  std::vector<std::string> log;
  LoggingClient maker("maker", log);
  std::unique_ptr<LoggingClient> made;
  maker.step_ = [&] {
    if (!made)
      made = std::make_unique<LoggingClient>("made", log);
    return false;
  };
  IdleClient::DispatchIdle();
  IdleClient::DispatchIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"maker", "maker", "made"}));
}

TEST(IdleClient, ABlockHoldsEveryStepBack) {
  std::vector<std::string> log;
  LoggingClient client("client", log);
  client.step_ = [] { return true; };
  {
    IdleClient::Block block;
    EXPECT_FALSE(IdleClient::DispatchIdle());
    EXPECT_TRUE(log.empty());
  }
  EXPECT_TRUE(IdleClient::DispatchIdle());
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
