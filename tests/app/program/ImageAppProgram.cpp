// The test image application as a program of its own, for the tests of a
// second start: imageapp_program <spill folder> <marks folder>. It writes
// "ready" into the marks folder once started, and "raised" when a later
// start asked it to come to the front, after which it closes.

#include "app/AppTesting.h"
#include "framework/app/SharedInstanceRegistry.h"

namespace {

class ProgramApp : public apptest::TestImageApp {
 public:
  ProgramApp(std::string spill, std::string marks) : TestImageApp(std::move(spill)), marks_(std::move(marks)) {}

  std::unique_ptr<framework::InstanceRegistry> MakeInstanceRegistry() override {
    return framework::MakeSharedInstanceRegistry();
  }
  // The arguments are the folders, not a file to open.
  void ParseCommandLineInfo() override {}
  bool LateInitialize() override {
    if (!TestImageApp::LateInitialize())
      return false;
    CallAfter([this] { WriteWholeFile(marks_ + "/ready", "ready"); });
    return true;
  }
  void RaiseMainWindow() override {
    TestImageApp::RaiseMainWindow();
    WriteWholeFile(marks_ + "/raised", "raised");
    if (SDXAppFrameWindow* frame = MainFrame()) {
      frame->MarkPainted();
      frame->Close(true);
    }
  }

 private:
  std::string marks_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3)
    return 2;
  return FrameworkApp::RunProgram(argc, argv, new ProgramApp(argv[1], argv[2]));
}
