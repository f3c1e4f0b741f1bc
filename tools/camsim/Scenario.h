#pragma once
// A camera described on the command line: its options, registers and faults.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/camsim/Camera.h"

namespace camsim {

struct Scenario {
  CameraOptions options;
  std::vector<FaultRule> faults;
  std::vector<std::pair<int, uint32_t>> registers;
  int pictures = 0;                                   // in the root folder
  std::vector<std::pair<std::string, int>> folders;   // top-level folders and their pictures
  size_t pictureBytes = 0;                            // each picture this long; 0: as made
  std::string link;        // a symbolic link to make to the device path
  int runMs = -1;          // run this long; -1 until a signal
  bool transcript = false; // print the transcript at the end
  bool help = false;
};

// Parses the camsim arguments (without the program name); false with a
// message for a bad one.
bool ParseScenario(const std::vector<std::string>& args, Scenario* scenario, std::string* error);

// "FAULT@EVENT[:NUMBER][,skip=K][,times=T][,chance=P][,param=V]".
bool ParseFaultRule(const std::string& text, FaultRule* rule);

// The text of camsim --help.
std::string ScenarioHelp();

}  // namespace camsim
