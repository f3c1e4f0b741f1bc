// The test image application as a program of its own, for the tests of a
// second start: imageapp_program [picture], with the folders in
// IMAGEAPP_SPILL and IMAGEAPP_MARKS. It writes "ready" into the marks folder
// once started, and "raised" (holding the number of open pages) when a later
// start asked it to come to the front, after which it closes; then also
// "recent", its recent-file list one path a line.

#include "app/AppTesting.h"
#include "framework/app/SharedInstanceRegistry.h"

namespace {

class ProgramApp : public apptest::TestImageApp {
 public:
  ProgramApp(const char* spill, const char* marks) : TestImageApp(spill), marks_(marks) {}

  std::unique_ptr<framework::InstanceRegistry> MakeInstanceRegistry() override {
    return framework::MakeSharedInstanceRegistry();
  }
  bool LateInitialize() override {
    if (!TestImageApp::LateInitialize())
      return false;
    CallAfter([this] { WriteWholeFile(marks_ + "/ready", "ready"); });
    return true;
  }
  void RaiseMainWindow() override {
    TestImageApp::RaiseMainWindow();
    std::string recent;
    for (const std::string& file : RecentFiles())
      recent += file + "\n";
    WriteWholeFile(marks_ + "/recent", recent);
    WriteWholeFile(marks_ + "/raised", std::to_string(MainFrame()->Pages()->GetPageCount()));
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
  const char* spill = std::getenv("IMAGEAPP_SPILL");
  const char* marks = std::getenv("IMAGEAPP_MARKS");
  if (!spill || !marks)
    return 2;
  return FrameworkApp::RunProgram(argc, argv, new ProgramApp(spill, marks));
}
