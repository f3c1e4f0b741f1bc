/*
 * Turns command-line words into a Scenario, and the text of one fault option into a FaultRule.
 * ParseScenario walks the arguments once and converts their values with ParseNumber or
 * ParseFaultRule, which uses ParseNumber and ParseChance for its own fields. Both public parsers
 * fill a local result and copy it out only on success, so a failed parse leaves the caller's
 * object untouched. The first bad argument ends the parse, with a message in error.
 */
#include "tools/camsim/Scenario.h"

#include <charconv>
#include <sstream>

namespace camsim {
namespace {

template <typename T>
bool ParseNumber(const std::string& text, T* value) {
  // The whole text has to be used up: "12" passes, while "12ms", " 12", "+12" and empty text fail.
  // The value may still have been written on failure ("12ms" stores 12), so callers go by the
  // result alone.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end;
}

bool ParseChance(const std::string& text, double* chance) {
  // Both comparisons are false for a NaN, so the text "nan", which from_chars accepts for a
  // double, is refused here.
  return ParseNumber(text, chance) && *chance >= 0.0 && *chance <= 1.0;
}

}  // namespace

// Splits at the first '@', then at commas. For "drop-out@read:5,skip=2" the fault is "drop-out",
// the first field "read:5" gives event and number, and "skip=2" goes through the loop. Fields not
// given keep FaultRule's defaults.
bool ParseFaultRule(const std::string& text, FaultRule* rule) {
  FaultRule r;
  const size_t at = text.find('@');
  if (at == std::string::npos || !ParseFault(text.substr(0, at), &r.fault))
    return false;
  std::istringstream fields(text.substr(at + 1));
  std::string field;
  std::getline(fields, field, ',');
  const size_t colon = field.find(':');
  // Without a colon the position is npos, and substr(0, npos) yields the whole field, so an event
  // with no number needs no case of its own.
  if (!ParseEvent(field.substr(0, colon), &r.on))
    return false;
  if (colon != std::string::npos && !ParseNumber(field.substr(colon + 1), &r.number))
    return false;
  // Settings may come in any order, and a repeated key keeps its last value. An empty field
  // between two commas fails for want of '='.
  while (std::getline(fields, field, ',')) {
    const size_t eq = field.find('=');
    if (eq == std::string::npos)
      return false;
    const std::string key = field.substr(0, eq), value = field.substr(eq + 1);
    // A key outside these four falls through to false, so a misspelt setting is refused and not
    // ignored.
    const bool ok = key == "skip"     ? ParseNumber(value, &r.skip)
                    : key == "times"  ? ParseNumber(value, &r.times)
                    : key == "param"  ? ParseNumber(value, &r.param)
                    : key == "chance" ? ParseChance(value, &r.chance)
                                      : false;
    if (!ok)
      return false;
  }
  *rule = r;
  return true;
}

// Repeated faults, registers and folders add up in the order given; for the other options the last
// one wins.
bool ParseScenario(const std::vector<std::string>& args, Scenario* scenario, std::string* error) {
  Scenario s;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    const std::string value = hasValue ? args[i + 1] : std::string();
    bool ok = true;
    // The flags take no value, so they continue past the extra ++i at the end of the loop. Help
    // does not stop the parse: a bad argument after it still makes the call fail.
    if (arg == "--help" || arg == "-h") {
      s.help = true;
      continue;
    } else if (arg == "--pace") {
      s.options.pace = true;
      continue;
    } else if (arg == "--transcript") {
      s.transcript = true;
      continue;
    } else if (!hasValue) {
      ok = false;
    } else if (arg == "--personality") {
      ok = value == "camera" || value == "silent" || value == "echo";
      // An unknown word selects Camera here, but ok is already false, so that choice never reaches
      // the caller.
      s.options.personality = value == "silent" ? Personality::Silent
                              : value == "echo" ? Personality::Echo
                                                : Personality::Camera;
    } else if (arg == "--busy") {
      // The comma expression stores kBusyForever and yields true. The check against negative
      // numbers covers only typed values, so it holds whatever the constant is.
      ok = value == "forever" ? (s.options.actionBusyMs = kBusyForever, true)
                              : ParseNumber(value, &s.options.actionBusyMs) && s.options.actionBusyMs >= 0;
    } else if (arg == "--resend") {
      const size_t colon = value.find(':');
      // "500:3" sets resendMs to 500 and resends to 3. Both parts are required, and neither may be
      // negative.
      ok = colon != std::string::npos && ParseNumber(value.substr(0, colon), &s.options.resendMs) &&
           ParseNumber(value.substr(colon + 1), &s.options.resends) && s.options.resendMs >= 0 &&
           s.options.resends >= 0;
    } else if (arg == "--seed") {
      ok = ParseNumber(value, &s.options.seed);
    } else if (arg == "--fault") {
      FaultRule rule;
      ok = ParseFaultRule(value, &rule);
      // The rule is added before ok is tested; after a failure the whole local scenario is
      // dropped, so the entry goes with it. Registers and folders below work the same way.
      s.faults.push_back(rule);
    } else if (arg == "--register") {
      const size_t eq = value.find('=');
      int reg = -1;
      uint32_t v = 0;
      // The register must lie in 0 to kRegisterCount - 1. The value is parsed as unsigned 32-bit
      // decimal, so a minus sign or a number too large fails.
      ok = eq != std::string::npos && ParseNumber(value.substr(0, eq), &reg) && reg >= 0 &&
           reg < camlink::kRegisterCount && ParseNumber(value.substr(eq + 1), &v);
      s.registers.emplace_back(reg, v);
    } else if (arg == "--pictures") {
      ok = ParseNumber(value, &s.pictures) && s.pictures >= 0;
    } else if (arg == "--folder") {
      const size_t eq = value.find('=');
      int count = 0;
      // The position of '=' is also the length of the name, so 1 to 8 bounds it: "TRIP=12" gives
      // 4, the name "TRIP" and 12 pictures.
      ok = eq != std::string::npos && eq >= 1 && eq <= 8 && ParseNumber(value.substr(eq + 1), &count) && count >= 0;
      s.folders.emplace_back(value.substr(0, eq), count);
    } else if (arg == "--picture-bytes") {
      ok = ParseNumber(value, &s.pictureBytes);
    } else if (arg == "--link") {
      s.link = value;
    } else if (arg == "--for") {
      // A negative time is refused, which leaves the default of -1 to mean only that the option
      // was not given.
      ok = ParseNumber(value, &s.runMs) && s.runMs >= 0;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
    if (!ok) {
      *error = "bad value for " + arg + (hasValue ? ": " + value : std::string());
      return false;
    }
    // Steps over the value just used, so that it is not read as an option on the next round.
    ++i;
  }
  *scenario = s;
  return true;
}

// The text is written by hand, so a change to the options or fault settings parsed above has to be
// repeated here.
std::string ScenarioHelp() {
  return "Usage: camsim [options]\n"
         "Runs one simulated camera on a pseudo-terminal and prints \"device: PATH\";\n"
         "point the host's port at PATH (SNAPDECK_COM1=PATH). Runs until SIGINT or\n"
         "SIGTERM, then prints the fault log (and the transcript when asked).\n"
         "\n"
         "  --personality camera|silent|echo  answer as the camera, take everything\n"
         "                                    silently, or send every byte back\n"
         "  --register R=V                    register R holds V (repeatable)\n"
         "  --pictures N                      N pictures in the root folder\n"
         "  --folder NAME=N                   a top-level folder of N pictures (repeatable;\n"
         "                                    NAME of 1 to 8 characters)\n"
         "  --picture-bytes B                 every picture B bytes long\n"
         "  --busy MS|forever                 how long an action keeps the camera busy\n"
         "  --pace                            send no faster than the line's speed\n"
         "  --resend MS:COUNT                 send an unacknowledged packet again after\n"
         "                                    MS of silence, up to COUNT times (0 by default)\n"
         "  --seed N                          seed of the chance faults and the noise\n"
         "  --fault RULE                      a fault (repeatable), as\n"
         "      FAULT@EVENT[:NUMBER][,skip=K][,times=T][,chance=P][,param=V]\n"
         "      FAULT: silence switch-off unplug drop-in reply drop-out corrupt\n"
         "             duplicate oversized noise\n"
         "      EVENT: packet probe ack nak can byte write speed read action\n"
         "             data-read data-write data bad-packet busy-end resend\n"
         "      NUMBER: the register or action code; skip: events let through\n"
         "      first; times: events hit (0 every one); chance: 0..1 each event;\n"
         "      param: the reply byte, byte index, header length or noise count\n"
         "  --link PATH                       make PATH a symbolic link to the device\n"
         "  --for MS                          end after MS milliseconds\n"
         "  --transcript                      print the transcript at the end\n"
         "  --help                            this text\n";
}

}  // namespace camsim
