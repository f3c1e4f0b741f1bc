/*
 * Checks that a FaultPlan picks the same faults for the same rules, seed and events. Each test
 * adds rules, passes events through Check and compares the faults returned. The plan carries state
 * from call to call, such as how often a rule has matched, so the order of events matters.
 */
#include "tools/camsim/FaultPlan.h"

#include <gtest/gtest.h>

namespace {

using camsim::Event;
using camsim::Fault;
using camsim::FaultPlan;

std::vector<bool> Pattern(uint32_t seed, double chance, int events) {
  FaultPlan plan(seed);
  // The number -1 matches any register, so chance alone decides whether an event is hit.
  plan.Add({Fault::Corrupt, Event::RegisterRead, -1, 0, 0, chance});
  std::vector<bool> hits;
  for (int i = 0; i < events; ++i)
    hits.push_back(!plan.Check(Event::RegisterRead, 3, true).empty());
  return hits;
}

TEST(FaultPlan, ChanceFaultsRepeatWithTheirSeed) {
  const std::vector<bool> a = Pattern(7, 0.5, 64);
  EXPECT_EQ(a, Pattern(7, 0.5, 64));
  EXPECT_NE(a, Pattern(8, 0.5, 64));
  const auto hits = std::count(a.begin(), a.end(), true);
  // About 32 hits are expected; the wide limits only rule out a chance that is ignored.
  EXPECT_GT(hits, 8);
  EXPECT_LT(hits, 56);
  EXPECT_EQ(Pattern(7, 0.0, 64), std::vector<bool>(64, false));
  EXPECT_EQ(Pattern(7, 1.0, 64), std::vector<bool>(64, true));
}

TEST(FaultPlan, RulesMatchTheirEventAndNumber) {
  FaultPlan plan;
  plan.Add({Fault::Reply, Event::RegisterWrite, 17, 0, 0});
  // Skip 2 and times 1: two packets pass, the third is hit, then the rule is spent. The rule above
  // has times 0, which sets no limit, so it hits twice.
  plan.Add({Fault::SwitchOff, Event::AnyPacket, -1, 2, 1});
  struct Step { Event event; int number; bool packet; std::vector<Fault> faults; };
  const Step steps[] = {
      {Event::RegisterWrite, 16, true, {}},                 // other register; 1st packet
      {Event::HostAck, -1, false, {}},                      // not a packet
      {Event::RegisterWrite, 17, true, {Fault::Reply}},     // 2nd packet
      {Event::RegisterRead, 17, true, {Fault::SwitchOff}},  // 3rd packet
      {Event::RegisterWrite, 17, true, {Fault::Reply}},     // the switch-off rule is spent
  };
  for (const Step& s : steps) {
    std::vector<Fault> got;
    for (const camsim::FaultHit& hit : plan.Check(s.event, s.number, s.packet))
      got.push_back(hit.fault);
    EXPECT_EQ(got, s.faults) << camsim::EventName(s.event) << " " << s.number;
  }
  EXPECT_EQ(plan.Log().size(), 3u);
}

}  // namespace
