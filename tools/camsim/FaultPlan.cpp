/*
 * Decides which injected faults strike a protocol event and logs them; it applies none itself.
 * Check runs an event past each armed rule in turn, and the rule's own counters carry its state
 * from call to call. Two name tables serve both directions between enum values and text.
 */
#include "tools/camsim/FaultPlan.h"

#include <cstddef>

namespace camsim {
namespace {

template <typename T>
struct Named {
  T value;
  const char* name;
};

// A value absent from its table prints as "?" and cannot be parsed, so a new enumerator needs an
// entry.
constexpr Named<Fault> kFaults[] = {
    {Fault::Silence, "silence"},     {Fault::SwitchOff, "switch-off"}, {Fault::Unplug, "unplug"},
    {Fault::DropIn, "drop-in"},      {Fault::Reply, "reply"},          {Fault::DropOut, "drop-out"},
    {Fault::Corrupt, "corrupt"},     {Fault::Duplicate, "duplicate"},  {Fault::OversizedHeader, "oversized"},
    {Fault::Noise, "noise"},
};

constexpr Named<Event> kEvents[] = {
    {Event::AnyPacket, "packet"},     {Event::Probe, "probe"},
    {Event::HostAck, "ack"},          {Event::HostNak, "nak"},
    {Event::HostCan, "can"},          {Event::HostByte, "byte"},
    {Event::RegisterWrite, "write"},  {Event::SpeedChange, "speed"},
    {Event::RegisterRead, "read"},    {Event::Action, "action"},
    {Event::DataRead, "data-read"},   {Event::DataWrite, "data-write"},
    {Event::HostData, "data"},        {Event::BadPacket, "bad-packet"},
    {Event::BusyEnd, "busy-end"},     {Event::Resend, "resend"},
};

template <typename T, size_t N>
const char* NameIn(const Named<T> (&table)[N], T value) {
  for (const Named<T>& e : table) {
    if (e.value == value)
      return e.name;
  }
  return "?";
}

template <typename T, size_t N>
bool ValueIn(const Named<T> (&table)[N], const std::string& name, T* value) {
  for (const Named<T>& e : table) {
    if (name == e.name) {
      *value = e.value;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<FaultHit> FaultPlan::Check(Event event, int number, bool isPacket) {
  std::vector<FaultHit> hits;
  for (Armed& armed : rules_) {
    const FaultRule& rule = armed.rule;
    const bool matches = (rule.on == event || (rule.on == Event::AnyPacket && isPacket)) &&
                         (rule.number < 0 || rule.number == number);
    if (!matches)
      continue;
    // seen counts matching events, hit or not. With skip 2 and times 1, the first two matches
    // pass, the third hits, and later ones stop at the times check.
    if (armed.seen++ < rule.skip)
      continue;
    if (rule.times > 0 && armed.hits >= rule.times)
      continue;
    // Drawn only for events that got this far, from the generator RandomByte shares, so an added
    // draw would change later results for the same seed. A failed draw does not use up one of
    // times.
    if (rule.chance < 1.0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) >= rule.chance)
      continue;
    ++armed.hits;
    hits.push_back({rule.fault, event, number, rule.param});
    log_.push_back(hits.back());
  }
  return hits;
}

const char* FaultName(Fault fault) { return NameIn(kFaults, fault); }
const char* EventName(Event event) { return NameIn(kEvents, event); }
bool ParseFault(const std::string& name, Fault* fault) { return ValueIn(kFaults, name, fault); }
bool ParseEvent(const std::string& name, Event* event) { return ValueIn(kEvents, name, event); }

}  // namespace camsim
