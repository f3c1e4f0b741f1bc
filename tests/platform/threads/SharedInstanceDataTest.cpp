/*
 * Plays several running instances of one program against each other in a temporary runtime folder,
 * and checks which is first, how many are counted and who may have the window raised. Child
 * processes act as instances in RunInstance and exchange short texts with the test, which often
 * enters as an instance itself. A test waits for a child's "first" before it enters, since the
 * order of entry decides the roles. The last test checks on its own how the shared folder is
 * chosen, tightened or refused.
 */
#include "platform/SharedInstanceData.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "../PlatformTesting.h"
#include "TempFolder.h"

namespace {

using platform::SharedInstanceData;

constexpr char kName[] = "snapdeck-test";

// One instance of the program in a child process: it reports whether it came
// first, serves raise requests (telling "raised" for each) and obeys "count",
// "leave" and "exit".
int RunInstance(ChildProcess& parent, const std::string& runtime) {
  // Set before Enter, so that the child and the test meet in the same folder.
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime);
  SharedInstanceData instance(kName);
  if (!instance.Enter()) {
    parent.Send("error " + instance.Error());
    return 1;
  }
  parent.Send(instance.IsFirst() ? "first" : "second");
  // "raised" travels over the same channel as the answers to commands, so a test has to read it
  // before it sends the next command.
  if (instance.IsFirst() && !instance.ServeRaiseRequests([&parent] { parent.Send("raised"); }))
    parent.Send("cannot serve");
  // Any text other than "count" and "leave" ends the child with 0, "exit" among them.
  for (;;) {
    const std::string command = parent.Receive(60000);
    if (command == "count") {
      parent.Send(std::to_string(instance.RunningInstances()));
    } else if (command == "leave") {
      instance.Leave();
      parent.Send("left");
    } else {
      return 0;
    }
  }
}

// A bare connection to the first instance's socket; -1 when refused.
int Connect(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds. As the structure starts zeroed, the path
  // stays terminated.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // The caller owns the descriptor and has to close it.
  return fd;
}

TEST(SharedInstanceData, ASecondStartAsksTheFirstToRaiseItsWindow) {
  TempFolder runtime;
  ChildProcess first([&](ChildProcess& parent) { return RunInstance(parent, runtime.Path()); });
  ASSERT_EQ(first.Receive(), "first");
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path());
  {
    SharedInstanceData second(kName);
    ASSERT_TRUE(second.Enter()) << second.Error();
    EXPECT_FALSE(second.IsFirst());
    EXPECT_EQ(second.Folder(), runtime / kName);
    EXPECT_EQ(second.RunningInstances(), 2u);
    EXPECT_FALSE(second.ServeRaiseRequests([] {})) << "only the first instance serves";
    EXPECT_TRUE(second.AskFirstToRaise());
    EXPECT_EQ(first.Receive(), "raised");
  }
  // `second` was destroyed at the end of its block, so the count has dropped from 2 to 1.
  first.Send("count");
  EXPECT_EQ(first.Receive(), "1");
  // The child leaves but its process lives on, so the place must be freed by Leave itself and not
  // by the end of the process.
  first.Send("leave");
  EXPECT_EQ(first.Receive(), "left");
  // Its place is free again.
  SharedInstanceData next(kName);
  ASSERT_TRUE(next.Enter()) << next.Error();
  EXPECT_TRUE(next.IsFirst());
  EXPECT_EQ(next.RunningInstances(), 1u);
  first.Send("exit");
  EXPECT_EQ(first.Wait(), 0);
}

TEST(SharedInstanceData, ACrashedFirstInstanceBlocksNoLaterStart) {
  TempFolder runtime;
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path());
  // Declared outside the block because it has to outlive the crash: it enters as second and then
  // finds the first gone.
  SharedInstanceData waiting(kName);
  {
    ChildProcess crashed([&](ChildProcess& parent) { return RunInstance(parent, runtime.Path()); });
    ASSERT_EQ(crashed.Receive(), "first");
    ASSERT_TRUE(waiting.Enter()) << waiting.Error();
    EXPECT_FALSE(waiting.IsFirst());
    crashed.Kill();
    // A child ended by a signal is reported as the negative signal number. Waiting for it here
    // makes sure that it is gone before the checks below.
    EXPECT_EQ(crashed.Wait(), -SIGKILL);
  }
  EXPECT_FALSE(waiting.AskFirstToRaise(60000)) << "asked a first instance that is gone";
  // Leaves before the next start, so that the count of 1 further down can only mean the new
  // instance.
  waiting.Leave();
  // What follows needs the leftover socket: the next first instance has to take over a path that
  // already exists.
  ASSERT_EQ(access((runtime / kName + "/first.sock").c_str(), F_OK), 0)
      << "the crash should have left its socket behind";

  ChildProcess next([&](ChildProcess& parent) { return RunInstance(parent, runtime.Path()); });
  ASSERT_EQ(next.Receive(), "first");
  next.Send("count");
  EXPECT_EQ(next.Receive(), "1") << "the dead instance is still counted";
  SharedInstanceData second(kName);
  ASSERT_TRUE(second.Enter()) << second.Error();
  EXPECT_FALSE(second.IsFirst());
  EXPECT_TRUE(second.AskFirstToRaise());
  EXPECT_EQ(next.Receive(), "raised");
  next.Send("exit");
  EXPECT_EQ(next.Wait(), 0);
}

TEST(SharedInstanceData, AClientThatSaysNothingHoldsTheFirstUpOnlyBriefly) {
  TempFolder runtime;
  ChildProcess first([&](ChildProcess& parent) { return RunInstance(parent, runtime.Path()); });
  ASSERT_EQ(first.Receive(), "first");
  // Connected ahead of the real request and kept open without a word until the end, so the first
  // instance has to give up on it to reach `second`.
  const int silent = Connect(runtime / kName + "/first.sock");
  ASSERT_GE(silent, 0);
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path());
  SharedInstanceData second(kName);
  ASSERT_TRUE(second.Enter()) << second.Error();
  EXPECT_TRUE(second.AskFirstToRaise(10000));
  EXPECT_EQ(first.Receive(), "raised");
  close(silent);
}

TEST(SharedInstanceData, ServesOnlyTheSameUser) {
  if (geteuid() != 0)
    GTEST_SKIP() << "acting as another user needs root";
  TempFolder runtime;
  ChildProcess first([&](ChildProcess& parent) { return RunInstance(parent, runtime.Path()); });
  ASSERT_EQ(first.Receive(), "first");
  // Open the way to the socket, as a careless setup might.
  const std::string socket = runtime / kName + "/first.sock";
  // These modes keep the file system from turning the stranger away, so a refusal has to come from
  // the first instance itself.
  ASSERT_EQ(chmod(runtime.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod((runtime / kName).c_str(), 0755), 0);
  ASSERT_EQ(chmod(socket.c_str(), 0777), 0);
  ChildProcess stranger([&](ChildProcess& parent) {
    // The group goes first, because a process that has given up root may no longer change it. The
    // exit codes 2 and 3 tell a failed switch from a failed connection.
    if (setgid(65534) != 0 || setuid(65534) != 0)
      return 2;
    const int fd = Connect(socket);
    if (fd < 0)
      return 3;
    // The first instance may hang up before the request is even sent.
    if (send(fd, "raise\n", 6, MSG_NOSIGNAL) != 6) {
      // MSG_NOSIGNAL turns a hang-up into an error here; otherwise SIGPIPE could end the child
      // before it reports.
      parent.Send("refused");
      return 0;
    }
    char answer[8];
    // Zero means the peer closed the connection and a negative value that it failed; both count as
    // refused.
    const ssize_t n = recv(fd, answer, sizeof answer, 0);
    parent.Send(n > 0 ? "answered" : "refused");
    return 0;
  });
  EXPECT_EQ(stranger.Receive(), "refused");
  EXPECT_EQ(stranger.Wait(), 0);
  // Had the request been served, "raised" would be waiting ahead of the count and be read here in
  // place of "1".
  first.Send("count");
  EXPECT_EQ(first.Receive(), "1") << "the first instance raised its window for another user";
}

TEST(MakeInstanceFolder, UsesOnlyAFolderOfTheUsersOwn) {
  // `before` is given the path where the folder is expected and may be null; `usable` is the
  // answer wanted.
  struct Case {
    const char* what;
    const char* name;
    bool runtimeSet;
    std::function<void(const std::string& folder)> before;
    bool usable;
  };
  const Case cases[] = {
      {"new under the runtime folder", kName, true, nullptr, true},
      {"new under TMPDIR without a runtime folder", kName, false, nullptr, true},
      {"one open to others is closed", kName, true,
       [](const std::string& f) { ASSERT_EQ(mkdir(f.c_str(), 0777), 0); chmod(f.c_str(), 0777); }, true},
      {"a link is refused", kName, true,
       [](const std::string& f) { ASSERT_EQ(symlink("/tmp", f.c_str()), 0); }, false},
      {"a file is refused", kName, true, [](const std::string& f) { WriteWholeFile(f, ""); }, false},
      {"another user's is refused", kName, true,
       [](const std::string& f) {
         ASSERT_EQ(mkdir(f.c_str(), 0700), 0);
         // Only root can give the folder away. For other users it stays their own, so the row then
         // expects it to be usable.
         if (geteuid() == 0) {
           ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
         }
       },
       geteuid() != 0},
      {"a name with a slash is refused", "../escape", true, nullptr, false},
      {"an empty name is refused", "", true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtimeSet ? std::optional(dir.Path()) : std::nullopt);
    // Set in every row, so the fallback also stays inside the temporary folder.
    const ScopedEnv temp("TMPDIR", dir.Path());
    // Without a runtime folder the user's number is added: user 1000 gets "snapdeck-test-1000"
    // under TMPDIR.
    const std::string expected =
        c.runtimeSet ? dir / c.name : dir / (std::string(c.name) + "-" + std::to_string(geteuid()));
    if (c.before)
      c.before(expected);
    std::string folder, error;
    const bool usable = platform::MakeInstanceFolder(c.name, folder, error);
    EXPECT_EQ(usable, c.usable) << error;
    if (!usable) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(folder, expected);
    struct stat st;
    // lstat does not follow links, so a link to a folder would fail the next check.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Holds for the folder that began as 0777 too: it has to be tightened, not just accepted.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

}  // namespace
