// The drive tree on a folder of 10,000 files (and a few subfolders): opening
// that folder's branch, selecting a folder below it, and the processor time
// the program takes while the tree watches the open folders: with nothing
// changing (goal: none), with one new file and with one new folder. Run
// under an X server: xvfb-run -a build/bench/bench_DriveTreeBench

#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include "TempFolder.h"
#include "WindowBenchmarkMain.h"
#include "browser/SDXDiskTreeDoc.h"
#include "browser/SDXDriveView.h"
#include "browser/core/BrowserStrings.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kSubfolders = 10;

// Opens nothing: the benchmark has no sheet.
class QuietDoc : public SDXDiskTreeDoc {
 public:
  void ShowFolder(const std::string&, bool) override {}
};

double ProcessorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
         usage.ru_stime.tv_usec / 1e3;
}

// Runs the program's event loop for `ms` milliseconds.
void RunFor(int ms) {
  wxEventLoop loop;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
  timer.StartOnce(ms);
  loop.Run();
}

// A volume holding "big": 10,000 files and ten subfolders; the tree in a window.
class Fixture {
 public:
  Fixture() {
    browser::InstallBrowserStrings();
    const std::string big = root_ / "big";
    mkdir(big.c_str(), 0755);
    for (int i = 0; i < kSubfolders; ++i)
      mkdir((big + "/folder " + std::to_string(i)).c_str(), 0755);
    for (int i = 0; i < kFiles; ++i)
      WriteWholeFile(big + "/IMG_" + std::to_string(i) + ".JPG", "");
    frame_ = new wxFrame(nullptr, wxID_ANY, "drive tree", wxDefaultPosition, wxSize(300, 600));
    view_ = new SDXDriveView(frame_, std::make_unique<QuietDoc>(),
                             browser::VolumeList::FromMountInfo("40 1 8:1 / " + root_.Path() +
                                                                " rw - ext4 /dev/sdz1 rw\n"));
    frame_->Show();
    RunFor(50);
  }
  ~Fixture() { frame_->Destroy(); }

  SDXDriveView& View() { return *view_; }
  std::string Big() const { return root_ / "big"; }

 private:
  TempFolder root_;
  wxFrame* frame_ = nullptr;
  SDXDriveView* view_ = nullptr;
};

// Made at the first benchmark, gone before the window system ends.
std::unique_ptr<Fixture> g_fixture;

Fixture& Shared() {
  if (!g_fixture)
    g_fixture = std::make_unique<Fixture>();
  return *g_fixture;
}

void BM_OpenFolderOf10000Files(benchmark::State& state) {
  SDXDriveView& view = Shared().View();
  view.SelectPath(Shared().Big(), false);
  const wxTreeItemId big = view.FindLoadedItem(Shared().Big());
  for (auto _ : state) {
    view.Collapse(big);
    view.Expand(big);
  }
  state.counters["folders"] = static_cast<double>(view.ChildNames(big).size());
}
BENCHMARK(BM_OpenFolderOf10000Files)->Unit(benchmark::kMillisecond);

void BM_SelectFolderBelowIt(benchmark::State& state) {
  SDXDriveView& view = Shared().View();
  const std::string target = Shared().Big() + "/folder 5";
  for (auto _ : state) {
    view.Collapse(view.FindLoadedItem(Shared().Big()));
    view.SelectPath(target, true);
  }
}
BENCHMARK(BM_SelectFolderBelowIt)->Unit(benchmark::kMillisecond);

// Processor time of the whole program over two seconds of its event loop,
// while `change` happens at the start.
void WatchFor(benchmark::State& state, const std::function<void()>& change) {
  SDXDriveView& view = Shared().View();
  view.SelectPath(Shared().Big(), false);
  RunFor(1000);  // what earlier benchmarks left to do
  for (auto _ : state) {
    const double before = ProcessorMs();
    change();
    RunFor(2000);
    state.counters["cpu_ms"] = ProcessorMs() - before;
  }
  state.counters["watchers"] = static_cast<double>(view.Watchers().Count());
}

void BM_WatchersWhileNothingChanges(benchmark::State& state) {
  WatchFor(state, [] {});
}
BENCHMARK(BM_WatchersWhileNothingChanges)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WatchersForOneNewFile(benchmark::State& state) {
  static int n = 0;
  WatchFor(state, [] { WriteWholeFile(Shared().Big() + "/new " + std::to_string(n++) + ".JPG", "x"); });
}
BENCHMARK(BM_WatchersForOneNewFile)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WatchersForOneNewFolder(benchmark::State& state) {
  static int n = 0;
  WatchFor(state, [] { mkdir((Shared().Big() + "/new folder " + std::to_string(n++)).c_str(), 0755); });
}
BENCHMARK(BM_WatchersForOneNewFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, [] { g_fixture.reset(); });
}
