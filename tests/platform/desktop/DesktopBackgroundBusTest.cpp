// The desktop's background through the desktops' services on a session bus
// of the test's own: stand-ins for xfconf and the Plasma shell, registered
// through GDBus, record the calls they get.

#include "platform/DesktopBackground.h"
#include "platform/PlasmaBackground.h"
#include "platform/XfceBackground.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "../PlatformTesting.h"
#include "RunTool.h"
#include "TempFolder.h"

namespace {

using platform::BackgroundPlacement;

// A dbus-daemon of the test's own, listening in a private folder; it ends
// with the object (or with the test process).
class TestBus {
 public:
  TestBus() {
    std::string program;
    if (!RunTool("command -v dbus-daemon", &program, Streams::kOutputOnly))
      return;
    program.erase(program.find_last_not_of('\n') + 1);
    installed_ = true;
    int addressPipe[2];
    if (pipe(addressPipe) != 0)
      return;
    const std::string listen = "--address=unix:path=" + folder_ / "bus";
    const std::string print = "--print-address=" + std::to_string(addressPipe[1]);
    const char* argv[] = {program.c_str(), "--session", "--nofork", "--nopidfile", listen.c_str(), print.c_str(),
                          nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(addressPipe[0]);
      dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);  // its warnings about limits it may not raise
      execv(argv[0], const_cast<char* const*>(argv));
      _exit(127);
    }
    close(addressPipe[1]);
    pollfd ready = {addressPipe[0], POLLIN, 0};
    char text[512];
    const ssize_t got = poll(&ready, 1, 10000) == 1 ? read(addressPipe[0], text, sizeof text) : 0;
    close(addressPipe[0]);
    if (got > 0)
      address_.assign(text, static_cast<size_t>(got));
    address_.erase(address_.find_last_not_of('\n') + 1);
  }
  ~TestBus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool Installed() const { return installed_; }
  const std::string& Address() const { return address_; }

 private:
  TempFolder folder_;
  bool installed_ = false;
  pid_t pid_ = -1;
  std::string address_;
};

struct VariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

struct BusCall {
  std::string member;
  Variant parameters;
};

// A service on the test's bus: one object with one interface, given as
// introspection XML. `answer` gives a method's reply tuple, or null for an
// error reply. The calls are served on a thread of the stand-in's own.
class StandInService {
 public:
  using Answer = std::function<GVariant*(const std::string& member)>;

  StandInService(const std::string& address, const char* name, const char* object, const char* xml, Answer answer)
      : answer_(std::move(answer)) {
    GError* error = nullptr;
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection_) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    node_ = g_dbus_node_info_new_for_xml(xml, nullptr);
    static const GDBusInterfaceVTable kTable = {&StandInService::OnCall, nullptr, nullptr, {}};
    g_main_context_push_thread_default(context_);
    registration_ =
        g_dbus_connection_register_object(connection_, object, node_->interfaces[0], &kTable, this, nullptr, nullptr);
    g_main_context_pop_thread_default(context_);
    GVariant* owner = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    EXPECT_TRUE(owner) << name;
    if (owner)
      g_variant_unref(owner);
    server_ = std::thread([this] {
      while (!stop_)
        g_main_context_iteration(context_, TRUE);
    });
  }
  ~StandInService() {
    if (server_.joinable()) {
      stop_ = true;
      g_main_context_wakeup(context_);
      server_.join();
    }
    if (connection_) {
      g_dbus_connection_unregister_object(connection_, registration_);
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    if (node_)
      g_dbus_node_info_unref(node_);
    g_main_context_unref(context_);
  }

  // The calls so far: their members and their parameters.
  std::vector<std::pair<std::string, GVariant*>> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<std::string, GVariant*>> calls;
    for (const BusCall& call : calls_)
      calls.emplace_back(call.member, call.parameters.get());
    return calls;
  }

 private:
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* service = static_cast<StandInService*>(self);
    {
      std::lock_guard<std::mutex> lock(service->mutex_);
      service->calls_.push_back({member, Variant(g_variant_ref(parameters))});
    }
    if (GVariant* reply = service->answer_(member))
      g_dbus_method_invocation_return_value(invocation, reply);
    else
      g_dbus_method_invocation_return_dbus_error(invocation, "org.example.Refused", "refused");
  }

  Answer answer_;
  GMainContext* context_ = g_main_context_new();
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  guint registration_ = 0;
  std::atomic<bool> stop_{false};
  std::thread server_;
  std::mutex mutex_;
  std::vector<BusCall> calls_;
};

constexpr char kXfconfXml[] = R"(<node><interface name="org.xfce.Xfconf">
  <method name="GetAllProperties">
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/>
  </method>
  <method name="SetProperty">
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/>
  </method>
</interface></node>)";

constexpr char kPlasmaXml[] = R"(<node><interface name="org.kde.PlasmaShell">
  <method name="evaluateScript"><arg type="s" direction="in"/></method>
</interface></node>)";

constexpr char kBackdrop[] = "/backdrop/screen0/monitorVirtual-1/workspace";

// An Xfce desktop with two workspaces, an older monitor entry and a
// single-image key that only looks like a picture key.
GVariant* XfceProperties() {
  GVariantBuilder all;
  g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
  for (const char* workspace : {"0", "1"}) {
    const std::string key = kBackdrop + std::string(workspace);
    g_variant_builder_add(&all, "{sv}", (key + "/last-image").c_str(), g_variant_new_string("/old.png"));
    g_variant_builder_add(&all, "{sv}", (key + "/image-style").c_str(), g_variant_new_int32(5));
  }
  g_variant_builder_add(&all, "{sv}", "/backdrop/screen0/monitor0/image-path", g_variant_new_string("/old.png"));
  g_variant_builder_add(&all, "{sv}", "/backdrop/screen0/monitor0/last-single-image", g_variant_new_string("/o.png"));
  return g_variant_new("(a{sv})", &all);
}

// xfconf as a running Xfce desktop has it; `properties` answers GetAllProperties.
StandInService::Answer Xfconf(std::function<GVariant*()> properties = XfceProperties) {
  return [properties](const std::string& member) {
    return member == "GetAllProperties" ? properties() : g_variant_new("()");
  };
}

// The Plasma shell; a shell that refuses scripts answers with an error.
StandInService::Answer Plasma(bool runs = true) {
  return [runs](const std::string&) { return runs ? g_variant_new("()") : nullptr; };
}

// The SetProperty calls as "property=value", sorted; strings as they came.
std::vector<std::string> PropertiesSet(StandInService& xfconf) {
  std::vector<std::string> set;
  for (const auto& [member, parameters] : xfconf.Calls()) {
    if (member != "SetProperty")
      continue;
    const char* channel = nullptr;
    const char* property = nullptr;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &channel, &property, &value);
    EXPECT_STREQ(channel, "xfce4-desktop");
    std::string text;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
      text = g_variant_get_string(value, nullptr);
    } else {
      gchar* printed = g_variant_print(value, TRUE);
      text = printed;
      g_free(printed);
    }
    g_variant_unref(value);
    set.push_back(std::string(property) + "=" + text);
  }
  std::sort(set.begin(), set.end());
  return set;
}

// The scripts the shell was given.
std::vector<std::string> Scripts(StandInService& plasma) {
  std::vector<std::string> scripts;
  for (const auto& [member, parameters] : plasma.Calls()) {
    EXPECT_EQ(member, "evaluateScript");
    const char* script = nullptr;
    g_variant_get(parameters, "(&s)", &script);
    scripts.emplace_back(script);
  }
  return scripts;
}

// The bus services among the answer (the schemas of an installed desktop
// may stand beside them).
std::vector<std::string> BusServices(const std::vector<std::string>& answer) {
  std::vector<std::string> services;
  for (const std::string& name : answer)
    if (name == platform::kXfconfService || name == platform::kPlasmaService)
      services.push_back(name);
  return services;
}

// Reads the string literal at the start of `text` as a script engine would:
// its value, and in `rest` what follows its closing quote. Nullopt when it
// does not end on its line.
std::optional<std::string> ReadLiteral(const std::string& text, std::string* rest) {
  if (text.empty() || text[0] != '"')
    return std::nullopt;
  std::string value;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      *rest = text.substr(i + 1);
      return value;
    }
    if (c == '\n' || c == '\r' || text.compare(i, 3, "\u2028") == 0 || text.compare(i, 3, "\u2029") == 0)
      return std::nullopt;
    if (c != '\\') {
      value += c;
      continue;
    }
    if (++i == text.size())
      return std::nullopt;
    if (text[i] != 'u') {
      value += text[i];
      continue;
    }
    const unsigned code = std::stoul(text.substr(i + 1, 4), nullptr, 16);
    i += 4;
    if (code < 0x80)
      value += static_cast<char>(code);
    else
      value += code == 0x2028 ? "\u2028" : "\u2029";
  }
  return std::nullopt;
}

class DesktopBackgroundBus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.Installed())
      GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_FALSE(bus_.Address().empty()) << "dbus-daemon did not start";
    address_.emplace("DBUS_SESSION_BUS_ADDRESS", bus_.Address());
  }

  std::unique_ptr<StandInService> XfconfOnBus(StandInService::Answer answer = Xfconf()) {
    return std::make_unique<StandInService>(bus_.Address(), "org.xfce.Xfconf", "/org/xfce/Xfconf", kXfconfXml,
                                            std::move(answer));
  }
  std::unique_ptr<StandInService> PlasmaOnBus(bool runs = true) {
    return std::make_unique<StandInService>(bus_.Address(), "org.kde.plasmashell", "/PlasmaShell", kPlasmaXml,
                                            Plasma(runs));
  }

  // GSettings keeps what it is given in memory, never in the user's settings.
  const ScopedEnv settings_{"GSETTINGS_BACKEND", "memory"};
  TestBus bus_;
  std::optional<ScopedEnv> address_;
};

TEST_F(DesktopBackgroundBus, BothDesktopsTakeThePictureWithItsPlacement) {
  struct Case {
    BackgroundPlacement placement;
    const char* imageStyle;  // xfdesktop's
    const char* fillMode;    // Plasma's
  };
  for (const Case& c : {Case{BackgroundPlacement::Tile, "2", "3"}, Case{BackgroundPlacement::Centre, "1", "6"},
                        Case{BackgroundPlacement::Stretch, "3", "0"}}) {
    const auto xfconf = XfconfOnBus();
    const auto plasma = PlasmaOnBus();
    const std::string path = "/pics/my beach.BMP";
    EXPECT_EQ(BusServices(platform::SetDesktopBackground(path, c.placement)),
              (std::vector<std::string>{"org.xfce.Xfconf", "org.kde.plasmashell"}));

    ASSERT_FALSE(xfconf->Calls().empty());
    gchar* asked = g_variant_print(xfconf->Calls()[0].second, FALSE);
    EXPECT_STREQ(asked, "('xfce4-desktop', '/backdrop')");
    g_free(asked);
    const std::string ws0 = kBackdrop + std::string("0");
    const std::string ws1 = kBackdrop + std::string("1");
    EXPECT_EQ(PropertiesSet(*xfconf), (std::vector<std::string>{ws0 + "/image-style=" + c.imageStyle,
                                                                 ws0 + "/last-image=" + path,
                                                                 ws1 + "/image-style=" + c.imageStyle,
                                                                 ws1 + "/last-image=" + path}));

    const std::vector<std::string> scripts = Scripts(*plasma);
    ASSERT_EQ(scripts.size(), 1u);
    const std::string& script = scripts[0];
    EXPECT_NE(script.find("var picture = \"file:///pics/my%20beach.BMP\";\n"), std::string::npos) << script;
    EXPECT_NE(script.find("desktops()"), std::string::npos) << script;
    EXPECT_NE(script.find("wallpaperPlugin = \"org.kde.image\""), std::string::npos) << script;
    EXPECT_NE(script.find("[\"Wallpaper\", \"org.kde.image\", \"General\"]"), std::string::npos) << script;
    EXPECT_NE(script.find("writeConfig(\"Image\", picture)"), std::string::npos) << script;
    EXPECT_NE(script.find("writeConfig(\"FillMode\", " + std::string(c.fillMode) + ")"), std::string::npos)
        << script;
  }
}

TEST_F(DesktopBackgroundBus, AHostilePathCannotLeaveTheScriptsLiteral) {
  const auto xfconf = XfconfOnBus();
  const auto plasma = PlasmaOnBus();
  const std::string path = "/pics/a\"b\\c\nd\u2028\");evil(\"'.bmp";
  EXPECT_EQ(BusServices(platform::SetDesktopBackground(path, BackgroundPlacement::Centre)).size(), 2u);
  // xfconf takes the path as it is, a value of its own.
  EXPECT_EQ(PropertiesSet(*xfconf)[1], kBackdrop + std::string("0/last-image=") + path);

  const std::vector<std::string> scripts = Scripts(*plasma);
  ASSERT_EQ(scripts.size(), 1u);
  const std::string opening = "var picture = ";
  ASSERT_EQ(scripts[0].compare(0, opening.size(), opening), 0) << scripts[0];
  std::string rest;
  const std::optional<std::string> value = ReadLiteral(scripts[0].substr(opening.size()), &rest);
  ASSERT_TRUE(value) << scripts[0];
  EXPECT_EQ(*value, platform::FileUri(path));
  EXPECT_EQ(rest.compare(0, 2, ";\n"), 0) << rest;
  EXPECT_EQ(rest.find("evil"), std::string::npos) << rest;
}

TEST_F(DesktopBackgroundBus, APathTheBusCannotCarryIsNotSentToXfconf) {
  const auto xfconf = XfconfOnBus();
  const auto plasma = PlasmaOnBus();
  EXPECT_EQ(BusServices(platform::SetDesktopBackground("/pics/\xff\xfe.bmp", BackgroundPlacement::Tile)),
            std::vector<std::string>{"org.kde.plasmashell"});
  EXPECT_TRUE(xfconf->Calls().empty());
  ASSERT_EQ(Scripts(*plasma).size(), 1u);
  EXPECT_NE(Scripts(*plasma)[0].find("\"file:///pics/%FF%FE.bmp\""), std::string::npos);
}

TEST_F(DesktopBackgroundBus, NothingHappensWhereNoDesktopTakesIt) {
  // Neither service on the bus.
  EXPECT_TRUE(BusServices(platform::SetDesktopBackground("/pics/a.bmp", BackgroundPlacement::Tile)).empty());

  // xfconf without backdrops (no Xfce desktop has run) and a shell that
  // refuses scripts.
  const auto xfconf = XfconfOnBus(Xfconf([] {
    GVariantBuilder none;
    g_variant_builder_init(&none, G_VARIANT_TYPE("a{sv}"));
    return g_variant_new("(a{sv})", &none);
  }));
  const auto plasma = PlasmaOnBus(false);
  EXPECT_TRUE(BusServices(platform::SetDesktopBackground("/pics/a.bmp", BackgroundPlacement::Tile)).empty());
  EXPECT_TRUE(PropertiesSet(*xfconf).empty());
  EXPECT_EQ(Scripts(*plasma).size(), 1u);

  // No bus at all: none is looked for beyond the runtime folder, none started.
  const TempFolder runtime;
  const ScopedEnv noAddress("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  const ScopedEnv noBus("XDG_RUNTIME_DIR", runtime.Path());
  EXPECT_TRUE(BusServices(platform::SetDesktopBackground("/pics/a.bmp", BackgroundPlacement::Tile)).empty());
  EXPECT_EQ(Scripts(*plasma).size(), 1u);
}

TEST_F(DesktopBackgroundBus, ABusToBeLaunchedIsNotLaunched) {
  // A dbus-launch of the test's own tells whether it was run.
  const TempFolder tools;
  WriteWholeFile(tools / "dbus-launch", "#!/bin/sh\ntouch \"$(dirname \"$0\")/launched\"\nexit 1\n");
  ASSERT_EQ(chmod((tools / "dbus-launch").c_str(), 0755), 0);
  const ScopedEnv path("PATH", tools.Path() + ":" + std::getenv("PATH"));
  const ScopedEnv launch("DBUS_SESSION_BUS_ADDRESS", "autolaunch:");
  const ScopedEnv display("DISPLAY", ":99");
  EXPECT_TRUE(BusServices(platform::SetDesktopBackground("/pics/a.bmp", BackgroundPlacement::Tile)).empty());
  EXPECT_FALSE(std::filesystem::exists(tools / "launched"));
}

TEST(ScriptStringLiteral, EscapesWhatWouldEndOrBreakTheLiteral) {
  struct Case {
    const char* text;
    const char* literal;
  };
  for (const Case& c : {Case{"file:///a.bmp", R"("file:///a.bmp")"}, Case{"a\"b", R"("a\"b")"},
                        Case{"a\\b", R"("a\\b")"}, Case{"a\nb\r\t", R"("a\u000ab\u000d\u0009")"},
                        Case{"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"}, Case{"a\u2028b\u2029", R"("a\u2028b\u2029")"},
                        Case{"caf\u00e9 \u20ac", "\"caf\u00e9 \u20ac\""}, Case{"\xe2\x80", "\"\xe2\x80\""}}) {
    const std::string literal = platform::ScriptStringLiteral(c.text);
    EXPECT_EQ(literal, c.literal);
    std::string rest;
    EXPECT_EQ(ReadLiteral(literal, &rest), std::optional<std::string>(c.text)) << literal;
    EXPECT_EQ(rest, "");
  }
}

}  // namespace
