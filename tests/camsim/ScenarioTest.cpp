/*
 * Tests the camsim command from the text of its options to a running process. Fault rules and
 * scenarios are first parsed within the test and compared field by field. Then the built command
 * is launched with its stdout on a pipe; the last test also talks to it over the serial device it
 * names, ends it with SIGTERM and searches its transcript.
 */
#include "tools/camsim/Scenario.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "SimHost.h"

namespace {

using camsim::Event;
using camsim::Fault;
using camsim::FaultRule;

TEST(Scenario, FaultRulesParseFromText) {
  FaultRule r;
  ASSERT_TRUE(camsim::ParseFaultRule("reply@write:17,skip=2,times=3,param=17", &r));
  EXPECT_EQ(r.fault, Fault::Reply);
  EXPECT_EQ(r.on, Event::RegisterWrite);
  EXPECT_EQ(r.number, 17);
  EXPECT_EQ(r.skip, 2);
  EXPECT_EQ(r.times, 3);
  EXPECT_EQ(r.param, 17);
  // The same rule is filled a second time, and number must come back as -1, not the 17 left from
  // before: parsing resets what the text does not mention.
  ASSERT_TRUE(camsim::ParseFaultRule("noise@packet,chance=0.25", &r));
  EXPECT_EQ(r.fault, Fault::Noise);
  EXPECT_EQ(r.on, Event::AnyPacket);
  EXPECT_EQ(r.number, -1);
  EXPECT_DOUBLE_EQ(r.chance, 0.25);
  // The texts break in different places: a missing or unknown event, an unknown fault, a register
  // that is no number, an option without a usable value, a chance above 1 and an unknown key.
  for (const char* bad : {"", "reply", "reply@", "bogus@write", "reply@bogus", "reply@write:x", "reply@write,skip",
                          "reply@write,skip=-", "reply@write,chance=1.5", "reply@write,color=2"})
    EXPECT_FALSE(camsim::ParseFaultRule(bad, &r)) << bad;
}

TEST(Scenario, OptionsParseAndBadOnesAreRefused) {
  camsim::Scenario s;
  std::string error;
  ASSERT_TRUE(camsim::ParseScenario({"--personality", "echo", "--busy", "forever", "--seed", "9", "--pace",
                                     "--register", "16=42", "--fault", "silence@probe", "--for", "10",
                                     "--resend", "250:3", "--pictures", "4", "--folder", "DCIM=2",
                                     "--picture-bytes", "9000"},
                                    &s, &error))
      << error;
  EXPECT_EQ(s.options.personality, camsim::Personality::Echo);
  EXPECT_EQ(s.options.actionBusyMs, camsim::kBusyForever);
  EXPECT_EQ(s.options.seed, 9u);
  EXPECT_TRUE(s.options.pace);
  ASSERT_EQ(s.registers.size(), 1u);
  EXPECT_EQ(s.registers[0], (std::pair<int, uint32_t>{16, 42}));
  ASSERT_EQ(s.faults.size(), 1u);
  EXPECT_EQ(s.runMs, 10);
  EXPECT_EQ(s.options.resendMs, 250);
  EXPECT_EQ(s.options.resends, 3);
  EXPECT_EQ(s.pictures, 4);
  EXPECT_EQ(s.folders, (std::vector<std::pair<std::string, int>>{{"DCIM", 2}}));
  EXPECT_EQ(s.pictureBytes, 9000u);
  // Among these are a value missing altogether, a resend without its count, an empty folder name
  // and one of nine characters.
  const std::vector<std::vector<std::string>> bad = {
      {"--personality", "dog"}, {"--register", "92=1"}, {"--register", "5"}, {"--busy", "-3"},
      {"--fault", "x"},         {"--for"},              {"--bogus"},         {"--resend", "250"},
      {"--pictures", "-1"},     {"--folder", "=3"},     {"--folder", "NINECHARS=1"},
  };
  for (const auto& args : bad)
    EXPECT_FALSE(camsim::ParseScenario(args, &s, &error)) << args[0];
}

// Runs the camsim command; its stdout comes back through `out`.
pid_t Launch(const std::vector<std::string>& args, FILE** out) {
  // Returns the child's process id, or -1 when the pipe or the fork fails. On success the caller
  // owns the stream and must close it, and must also wait for the child.
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // Standard output is put on the pipe before execv, since the command inherits it. The two
    // original descriptors are then no longer needed.
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv = {const_cast<char*>(CAMSIM_EXECUTABLE)};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(CAMSIM_EXECUTABLE, argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from the
    // test process, and 127 makes the caller's status check fail.
    _exit(127);
  }
  // While the parent held this end open, a read of the pipe would never see the end of the output.
  close(fds[1]);
  *out = fdopen(fds[0], "r");
  return pid;
}

std::string ReadAll(FILE* f) {
  std::string text;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0)
    text.append(buf, n);
  return text;
}

TEST(CamsimCommand, HelpDescribesTheOptions) {
  FILE* out;
  const pid_t pid = Launch({"--help"}, &out);
  ASSERT_GT(pid, 0);
  // The output is read before waiting, because a child blocked on a full pipe would never exit.
  const std::string text = ReadAll(out);
  fclose(out);
  int status;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(text.find("Usage: camsim"), std::string::npos);
  EXPECT_NE(text.find("--fault"), std::string::npos);
}

TEST(CamsimCommand, RunsAScenarioUntilTold) {
  FILE* out;
  const pid_t pid =
      Launch({"--register", "16=42", "--fault", "reply@write,param=17", "--transcript", "--pictures", "3"}, &out);
  ASSERT_GT(pid, 0);
  char line[256] = {};
  // Waiting for the first line also waits until the command has a device to name.
  ASSERT_NE(fgets(line, sizeof line, out), nullptr);
  std::string device = line;
  ASSERT_EQ(device.rfind("device: ", 0), 0u) << device;
  // Removes the eight characters of "device: " and the newline, which together are the 9
  // subtracted.
  device = device.substr(8, device.size() - 9);

  platform::SerialPort port;
  // The port number is mapped to a device path through this variable, so it is set before Open.
  setenv("SNAPDECK_COM1", device.c_str(), 1);
  ASSERT_TRUE(port.Open(1, 19200, 8));
  // A read of register 16, which the command line set to 42, hence the 2A in the answer and again
  // in its sum.
  const camsim_test::Bytes readBattery = {0x1B, 0x43, 0x02, 0x00, 0x01, 0x10, 0x11, 0x00};
  const camsim_test::Bytes battery42 = {0x03, 0x00, 0x04, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x2A, 0x00};
  const camsim_test::Bytes writeCompression3 = {0x1B, 0x43, 0x06, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00};
  ASSERT_TRUE(port.Write(readBattery.data(), readBattery.size(), 2000));
  camsim_test::Bytes got(10);
  EXPECT_EQ(port.Read(got.data(), got.size(), 2000), 10);
  EXPECT_EQ(got, battery42);
  const uint8_t ack = 0x06;
  port.Write(&ack, 1, 2000);
  ASSERT_TRUE(port.Write(writeCompression3.data(), writeCompression3.size(), 2000));
  uint8_t reply = 0;
  EXPECT_EQ(port.Read(&reply, 1, 2000), 1);
  // The fault's param 17 is 0x11, sent where an ACK would otherwise come.
  EXPECT_EQ(reply, 0x11);
  const camsim_test::Bytes readCount = {0x1B, 0x43, 0x02, 0x00, 0x01, 0x0A, 0x0B, 0x00};
  const camsim_test::Bytes count3 = {0x03, 0x00, 0x04, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00};
  ASSERT_TRUE(port.Write(readCount.data(), readCount.size(), 2000));
  EXPECT_EQ(port.Read(got.data(), got.size(), 2000), 10);
  EXPECT_EQ(got, count3);
  port.Write(&ack, 1, 2000);
  port.Close();

  // The command takes SIGTERM as a normal end and exits with 0. Its exit closes the pipe, which
  // lets ReadAll finish with the lines after the first.
  kill(pid, SIGTERM);
  const std::string text = ReadAll(out);
  fclose(out);
  int status;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(text.find("fault reply at write 0"), std::string::npos) << text;
  EXPECT_NE(text.find("host   packet 1B 43 02 00 01 10 11 00\ncamera packet 03 00 04 00 2A 00 00 00 2A 00\n"),
            std::string::npos)
      << text;
}

}  // namespace
