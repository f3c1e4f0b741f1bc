// camsim: one simulated camera on a pseudo-terminal, from the command line.

#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/camsim/Camera.h"
#include "tools/camsim/Scenario.h"

// Returns 2 for bad arguments, 1 when the device or its link cannot be made, and 0 otherwise.
// Registers, faults and pictures are all set before Start, so they are in place when the device
// path is printed.
int main(int argc, char** argv) {
  camsim::Scenario scenario;
  std::string error;
  if (!camsim::ParseScenario(std::vector<std::string>(argv + 1, argv + argc), &scenario, &error)) {
    std::fprintf(stderr, "camsim: %s\n%s", error.c_str(), camsim::ScenarioHelp().c_str());
    return 2;
  }
  if (scenario.help) {
    std::fputs(camsim::ScenarioHelp().c_str(), stdout);
    return 0;
  }

  // The signals that end the run are taken with sigwait, never by a handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before the camera is made: threads started later inherit the mask, and a signal that
  // comes during setup stays pending until the wait below takes it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  camsim::Camera camera(scenario.options);
  for (const auto& [reg, value] : scenario.registers)
    camera.SetRegister(reg, value);
  for (const camsim::FaultRule& rule : scenario.faults)
    camera.AddFault(rule);
  camera.EditContent([&](camsim::CameraContent& content) {
    content.AddPictures(camsim::CameraContent::kRoot, scenario.pictures, scenario.pictureBytes);
    for (const auto& [name, count] : scenario.folders)
      content.AddPictures(content.AddFolder(camsim::CameraContent::kRoot, {name.begin(), name.end()}), count,
                          scenario.pictureBytes);
  });
  if (!camera.Start()) {
    std::fprintf(stderr, "camsim: cannot make a pseudo-terminal\n");
    return 1;
  }
  if (!scenario.link.empty()) {
    // symlink fails if the path exists, so one left by an earlier run is removed first. A missing
    // path is no error, hence the unchecked result.
    unlink(scenario.link.c_str());
    if (symlink(camera.DevicePath().c_str(), scenario.link.c_str()) != 0) {
      std::fprintf(stderr, "camsim: cannot link %s\n", scenario.link.c_str());
      return 1;
    }
  }
  std::printf("device: %s\n", camera.DevicePath().c_str());
  // Output to a pipe is buffered, so without the flush a program waiting for the path would not
  // see it until the run ends.
  std::fflush(stdout);

  if (scenario.runMs >= 0) {
    // Splits milliseconds into seconds and nanoseconds: 2500 becomes 2 s and 500000000 ns. The
    // wait ends on the timeout or on either signal, and both lead to the same shutdown.
    const timespec wait{scenario.runMs / 1000, (scenario.runMs % 1000) * 1000000L};
    sigtimedwait(&signals, nullptr, &wait);
  } else {
    int sig;
    sigwait(&signals, &sig);
  }
  // The camera is stopped before its fault log and transcript are read for printing.
  camera.Stop();
  if (!scenario.link.empty())
    unlink(scenario.link.c_str());

  for (const camsim::FaultHit& hit : camera.FaultLog())
    std::printf("fault %s at %s %d\n", camsim::FaultName(hit.fault), camsim::EventName(hit.event), hit.number);
  if (scenario.transcript)
    std::fputs(camera.GetTranscript().Format().c_str(), stdout);
  return 0;
}
