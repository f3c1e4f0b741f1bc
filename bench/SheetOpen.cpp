// A contact sheet opened on a folder, as a user opens one: prints the time
// to the first screen of thumbnails, the time until every picture has its
// thumbnail, and the processor time the idle program takes in the second
// after. Times count from the launch SNAPDECK_BENCH_LAUNCH names (ns since
// the epoch), else from the folder's opening. Run under an X server
// (bench/compare_sheet.sh).
//
//   bench_sheet_open <folder>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <wx/evtloop.h>
#include <wx/timer.h>

#include "browser/SheetStandIns.h"
#include "browser/core/BrowserStrings.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "framework/docview/SDXAppFrameWindow.h"
#include "framework/docview/ViewCanvas.h"
#include "platform/Registry.h"

namespace {

using Clock = std::chrono::steady_clock;

void PumpOnce() {
  wxTheApp->ProcessPendingEvents();
  wxYield();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ProcessorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
         usage.ru_stime.tv_usec / 1e3;
}

// Every picture from `first` to `last` has its thumbnail.
bool ThumbnailsThere(SDXContactSheetDocument& doc, int32_t first, int32_t last) {
  for (int32_t index = first; index <= last; ++index) {
    if (!SDCS_ThumbnailImage(doc.KeyAt(index), 0))
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  Clock::time_point launch = Clock::now();
  if (const char* ns = std::getenv("SNAPDECK_BENCH_LAUNCH"))
    launch -= std::chrono::duration_cast<Clock::duration>(std::chrono::system_clock::now().time_since_epoch() -
                                                          std::chrono::nanoseconds(std::atoll(ns)));
  TempFolder home;
  setenv("SNAPDECK_USER_HIVE", (home / "user.reg").c_str(), 1);
  wxApp::SetInstance(new sheettest::SheetApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit())
    return 1;
  browser::InstallBrowserStrings();
  sheettest::StandInServices services;
  browser::SetApplicationServices(&services);
  services.Settings().thumbnailSize = 0;
  services.Settings().thumbnailSort = 0;
  for (int i = 0; i < 50; ++i)
    PumpOnce();

  auto* doc = static_cast<SDXContactSheetDocument*>(sheettest::App().NewDocument(kDiskSheetKind));
  SDXContactSheet* sheet = doc->SheetView();
  while (sheet->Client().right < 500)
    PumpOnce();

  const Clock::time_point start = std::getenv("SNAPDECK_BENCH_LAUNCH") ? launch : Clock::now();
  if (!doc->OpenLocation(TextString(argv[1]), 0) || doc->ImageCount() == 0)
    return 1;
  const browser::CellRange screen = sheet->Geometry().PaintRange(doc->ImageCount());
  double firstScreen = 0;
  while (firstScreen == 0 || !ThumbnailsThere(*doc, 0, doc->ImageCount() - 1)) {
    PumpOnce();
    if (firstScreen == 0 && sheet->RedrawQueue().empty() && ThumbnailsThere(*doc, screen.first, screen.last)) {
      sheet->Canvas()->Update();
      firstScreen = Since(start);
    }
  }
  const double all = Since(start);
  // The last notices are applied and the last cells drawn before idle is measured.
  for (int i = 0; i < 200; ++i)
    PumpOnce();
  // A second of the program's own event loop, as a user leaves it.
  const double before = ProcessorMs();
  wxEventLoop loop;
  wxTimer stop;
  stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
  stop.StartOnce(1000);
  loop.Run();
  const double idleMs = ProcessorMs() - before;

  std::printf("pictures %d\nfirst screen pictures %d\nfirst screen ms %.0f\nall thumbnails ms %.0f\nidle processor ms per second %.1f\n",
              doc->ImageCount(), screen.last - screen.first + 1, firstScreen, all, idleMs);
  doc->CloseCatalog();
  doc->SetUserClosable(true);
  sheettest::App().CloseAllDocuments();
  if (auto* frame = dynamic_cast<SDXAppFrameWindow*>(wxTheApp->GetTopWindow())) {
    frame->MarkPainted();
    frame->Close(true);
  }
  for (int i = 0; i < 20; ++i)
    PumpOnce();
  sheettest::App().ExitInstance();
  wxEntryCleanup();
  return 0;
}
