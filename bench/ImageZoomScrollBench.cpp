// Zoom steps and scroll steps per second in the image window on a 24 MP
// picture (6000 x 4000): each step changes the view and has the page repaint
// at once (wxWindow::Update), timed inside the program. Run under xvfb-run.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_ImageZoomScrollBench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "TempFolder.h"
#include "editor/window/ImageWindowTesting.h"
#include "platform/MessageBox.h"

namespace {

SDXImageView* g_view = nullptr;

void RepaintNow() { g_view->Canvas()->Update(); }

// Out to the smallest zoom step and back in to the largest, one step an
// iteration.
void BM_ZoomStep(benchmark::State& state) {
  bool in = false;
  for (auto _ : state) {
    if (!g_view->CanStepZoom(in))
      in = !in;
    g_view->StepZoom(in);
    RepaintNow();
  }
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// At 1:1, a page down or up (turning at the ends), then across.
void BM_Scroll(benchmark::State& state) {
  const int orientation = state.range(0) == 0 ? wxVERTICAL : wxHORIZONTAL;
  g_view->SetZoom({1, 1});
  g_view->UpdateLayout();
  RepaintNow();
  int steps = 0;
  bool forward = true;
  for (auto _ : state) {
    // Eight pages of a 1280 x 1024 screen stay inside the picture.
    if (++steps % 8 == 0)
      forward = !forward;
    const auto request = state.range(1) == 0
                             ? (forward ? framework::ScrollRequest::kPageForward : framework::ScrollRequest::kPageBack)
                             : (forward ? framework::ScrollRequest::kLineForward : framework::ScrollRequest::kLineBack);
    g_view->OnScrollRequest(orientation, request, 0);
    RepaintNow();
  }
  state.counters["scrolls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll)->ArgNames({"across", "line"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TempFolder folder;
  setenv("SNAPDECK_USER_HIVE", (folder / "user.reg").c_str(), 1);
  wxApp::SetInstance(new imagewindowtest::EditorTestApp(folder.Path()));
  static char name[] = "bench_ImageZoomScrollBench";
  static char* args[] = {name, nullptr};
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, args) || !wxTheApp->CallOnInit())
    return 1;
  platform::SetMessageBoxPresenter(nullptr);
  platform::SetPromptPresenter(nullptr);

  int status = 1;
  const std::string path = folder / "IMG_0001.bmp";
  auto picture = apptest::MakePicture(6000, 4000, 7);
  imagewindowtest::App().settings->imageWindowSize = 0;
  if (picture && apptest::WritePictureFile(path, *picture, kFileFormatBmp)) {
    picture.reset();
    wxDocument* doc = imagewindowtest::App().OpenImagePath(PathName(path.c_str()));
    g_view = imagewindowtest::ImageViewOf(doc);
    if (g_view && apptest::PumpUntil([] { return g_view->Canvas()->GetClientSize().x >= 400; })) {
      benchmark::RunSpecifiedBenchmarks();
      status = 0;
    }
  }
  benchmark::Shutdown();
  apptest::AppEnvironment::ShutDown();
  wxEntryCleanup();
  return status;
}
