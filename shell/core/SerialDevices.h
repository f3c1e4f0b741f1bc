#pragma once
// The machine's serial devices a camera port can name: the built-in ports
// (ttyS) that answer, and USB adapters (ttyUSB, ttyACM), each shown by its
// stable /dev/serial/by-id name where it has one.

#include <string>
#include <vector>

namespace shell {

struct SerialDevice {
  std::string path;     // what a COM slot maps to: the by-id link where there is one
  std::string device;   // the device file itself (/dev/ttyUSB0)
  std::string label;    // what the port list shows
};

// The devices under `devFolder` ("/dev" on the machine), built-in ports
// first, each kind in name order.
std::vector<SerialDevice> ListSerialDevices(const std::string& devFolder = "/dev");

// Makes `device` the device of COM<slot> (1..4) in the user's settings;
// true when that changed the slot's device.
bool MapComSlot(int slot, const std::string& device);

// Why a device cannot be opened for lack of permission: the message naming
// the group whose members may open it; empty when it opens or fails for
// another reason.
std::string PortPermissionProblem(const std::string& path);

}  // namespace shell
