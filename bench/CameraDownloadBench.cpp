// Downloading every picture of the paced camera simulator at the top line
// speed through the whole stack: the photo device, the camera plug-in's
// catalog through the manager, and the download command writing each
// picture into a folder.
//
// Counters: the ideal time, which is every byte that crossed the line in
// either direction at the line's rate (ten bits a byte) plus the waits the
// link prescribes (its pauses, and the 20 ms look for a switched-off camera
// before each command); and the ratio of the ideal time to the measured one
// (1.0 = no time lost; the goal is 0.99).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "TempFolder.h"
#include "browser/core/CameraDownload.h"
#include "browser/core/CameraPictureDownload.h"
#include "browser/core/ManagerPictureCatalog.h"
#include "cameradevice/PhotoDevice.h"
#include "camlink/CamProtocol.h"
#include "catalogmanager/SDXCatalogServer.h"
#include "framework/settings/AppSettings.h"
#include "imagecore/base/TextString.h"
#include "platform/Registry.h"
#include "platform/Ticks.h"
#include "LineTime.h"
#include "tools/camsim/Camera.h"

namespace {

constexpr char kServer[] = "Corvane Lumetra Camera";

void BM_DownloadAllPictures(benchmark::State& state) {
  const int pictures = static_cast<int>(state.range(0));
  const size_t bytes = static_cast<size_t>(state.range(1));
  const int speedIndex = camlink::kLastSpeedIndex;
  const uint32_t baud = camlink::kSpeedTable[speedIndex];

  const std::unique_ptr<camsim::Camera> paced = bench::StartPacedCamera();
  if (!paced) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  camsim::Camera& camera = *paced;
  camera.SetData(27, {'L', 'U', '-', '2', '1', '0', 0});
  camera.EditContent([&](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, pictures, bytes); });
  setenv("SNAPDECK_COM1", camera.DevicePath().c_str(), 1);
  setenv("SNAPDECK_MACHINE_HIVE", SNAPDECK_BUILD_DIR "/etc/snapdeck/machine.reg", 1);
  platform::RegistryResetForTests();
  bench::WaitLog waits;
  platform::SetDelayHook([&waits](uint32_t ms) { waits.Delay(ms); });

  AppSettings settings("Software", "Corvane Japan", "Snapdeck Bench", "", "");
  settings.comPort = 1;
  settings.baudRate = static_cast<uint32_t>(speedIndex);
  PhotoDevice::UseSettings(&settings);
  auto device = std::make_unique<PhotoDevice>();
  TextString server(kServer);
  if (device->Connect() != kPhotoOk) {
    state.SkipWithError("no session");
    return;
  }
  SDCS_SetPhotoDevice(device.get(), &server);
  TextString whole("");
  const CatalogHandle catalog = SDCS_CreateSpecificCatalogOnLocation(&whole, &server, 0);
  const ImageKey* keys = catalog == kNoCatalog ? nullptr : SDCS_ImageKeys(catalog);
  if (!keys || SDCS_NumberOfImages(catalog) != pictures) {
    state.SkipWithError("no catalog");
    return;
  }
  const std::vector<ImageKey> all(keys, keys + pictures);
  browser::ManagerPictureCatalog names;

  double measured = 0, ideal = 0;
  for (auto _ : state) {
    TempFolder folder;
    browser::CameraDownload command(
        names, {}, browser::DownloadNaming::CameraNames,
        {.read = [](ImageKey key, std::unique_ptr<MemoryFile>& bytes) {
           return browser::DownloadCameraPicture(key, bytes, nullptr);
         },
         .ask = [](const std::string&) { return browser::FileExistsAnswer{.result = browser::kFileExistsOverwrite}; }});
    const size_t itemsBefore = camera.GetTranscript().Items().size();
    waits.ms = 0;
    const auto start = std::chrono::steady_clock::now();
    const int result = command.DownloadAll(all, folder.Path());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 1 || folder.Listing().empty()) {
      state.SkipWithError("download failed");
      break;
    }
    state.SetIterationTime(seconds);
    measured += seconds;
    ideal += bench::IdealLineSeconds(camera, itemsBefore, baud, waits.ms);
  }
  SDCS_DoneWithCatalog(catalog);
  SDCS_SetPhotoDevice(nullptr, &server);
  device.reset();
  PhotoDevice::UseSettings(nullptr);
  platform::SetDelayHook({});
  const double iterations = static_cast<double>(state.iterations());
  state.counters["baud"] = baud;
  state.counters["picture_bytes"] = static_cast<double>(bytes) * pictures;
  state.counters["ideal_s"] = ideal / iterations;
  state.counters["ratio"] = ideal / measured;
}

BENCHMARK(BM_DownloadAllPictures)->Args({8, 48 << 10})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
