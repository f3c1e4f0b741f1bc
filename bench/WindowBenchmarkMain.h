#pragma once
// main() of a Google Benchmark program that needs the window system: wx
// starts first, the benchmarks run, `beforeExit` lets go of their windows,
// wx ends. Run such programs under xvfb-run.

#include <benchmark/benchmark.h>

#include <functional>

#include <wx/app.h>
#include <wx/init.h>

inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& beforeExit = {}) {
  benchmark::Initialize(&argc, argv);  // takes its own flags out first
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (beforeExit)
    beforeExit();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
