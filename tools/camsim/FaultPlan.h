#pragma once
// Faults the simulated camera injects, each triggered by a protocol event:
// the n-th time it happens, or by chance from a seeded generator.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace camsim {

// What the camera sees happen, or is about to do by itself.
enum class Event {
  AnyPacket,      // matches every packet from the host
  Probe,          // the host's 0x00
  HostAck,
  HostNak,
  HostCan,
  HostByte,       // any other single byte from the host
  RegisterWrite,  // number: the register
  SpeedChange,    // the session's register 17 write, subtype 'S'
  RegisterRead,   // number: the register
  Action,         // number: the action code
  DataRead,       // number: the register
  DataWrite,      // number: the register
  HostData,       // a data packet of a write
  BadPacket,      // checksum, type or length wrong, or cut short
  BusyEnd,        // the camera is about to send 0x05
  Resend,         // the camera is about to send an unacknowledged packet again
};

enum class Fault {
  // On what arrives:
  Silence,    // the camera ignores it
  SwitchOff,  // the camera sends 0xFF and switches off instead
  Unplug,     // the line goes dead
  DropIn,     // one byte of it (param: its index, default 1) is lost on the way
  // On the camera's answer to it:
  Reply,            // the camera answers the single byte param instead
  DropOut,          // one byte of the answer (param: index, default 1) is lost
  Corrupt,          // one byte of the answer (param: index, default the last) is inverted
  Duplicate,        // the answer goes twice
  OversizedHeader,  // a packet header declaring param data bytes (default 2119) goes instead
  Noise,            // param random bytes (default 8) go before the answer
};

struct FaultRule {
  Fault fault = Fault::Silence;
  Event on = Event::AnyPacket;
  int number = -1;      // register or action code the event must carry; -1: any
  int skip = 0;         // matching events let through first
  int times = 1;        // events hit after that; 0: every one
  double chance = 1.0;  // each matching event is hit with this chance
  int param = -1;       // the fault's value; -1: its default
};

struct FaultHit {
  Fault fault;
  Event event;
  int number;
  int param;
};

class FaultPlan {
 public:
  explicit FaultPlan(uint32_t seed = 1) : random_(seed) {}

  void Add(const FaultRule& rule) { rules_.push_back({rule, 0, 0}); }
  // Drops every rule; the log stays.
  void Clear() { rules_.clear(); }

  // The faults that hit this event, in the order their rules were added; each
  // is recorded in the log. A packet event also counts as AnyPacket.
  std::vector<FaultHit> Check(Event event, int number, bool isPacket);

  const std::vector<FaultHit>& Log() const { return log_; }

  // Random bytes for noise, from the same seeded generator.
  uint8_t RandomByte() { return static_cast<uint8_t>(random_() & 0xFF); }

 private:
  struct Armed {
    FaultRule rule;
    int seen;
    int hits;
  };

  std::vector<Armed> rules_;
  std::vector<FaultHit> log_;
  std::mt19937 random_;
};

const char* FaultName(Fault fault);
const char* EventName(Event event);

// The fault or event of that name; false for an unknown name.
bool ParseFault(const std::string& name, Fault* fault);
bool ParseEvent(const std::string& name, Event* event);

}  // namespace camsim
