// Picture downloads from the paced camera simulator at each line speed:
// pictures of 8 KiB, 256 KiB and 1 MiB through Cam_get_picture_buffer.
//
// Counters: measured bytes a second; the line's raw rate (ten bits a byte);
// the ideal time, which is every byte that crossed the line in either
// direction at that rate plus the waits the link prescribes (its pauses, and
// the 20 ms look for a switched-off camera before each command); and the
// ratio of the ideal time to the measured one (1.0 = no time lost).
//
// A full run takes about three quarters of an hour (1 MiB at 9600 bits a
// second alone takes 18 minutes); choose with --benchmark_filter, as
// --benchmark_filter='/5/262144' for 256 KiB at 115200.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "camlink/CamProtocol.h"
#include "camlink/Snaplink32.h"
#include "platform/Ticks.h"
#include "LineTime.h"
#include "tools/camsim/Camera.h"

namespace {


void BM_PictureDownload(benchmark::State& state) {
  const int speedIndex = static_cast<int>(state.range(0));
  const size_t bytes = static_cast<size_t>(state.range(1));
  const uint32_t baud = camlink::kSpeedTable[speedIndex];

  const std::unique_ptr<camsim::Camera> paced = bench::StartPacedCamera();
  if (!paced) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  camsim::Camera& camera = *paced;
  camera.EditContent([&](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, 1, bytes); });
  setenv("SNAPDECK_COM1", camera.DevicePath().c_str(), 1);
  bench::WaitLog waits;
  platform::SetDelayHook([&waits](uint32_t ms) { waits.Delay(ms); });
  Cam_reset_dll();
  if (Cam_set_speed(speedIndex) != kCamOk || Cam_set_port(1) != 1 || Cam_session_enabled(1) != kCamOk) {
    state.SkipWithError("no session");
    return;
  }
  std::vector<uint8_t> buffer(bytes);
  double measured = 0, ideal = 0;
  for (auto _ : state) {
    const size_t itemsBefore = camera.GetTranscript().Items().size();
    waits.ms = 0;
    const auto start = std::chrono::steady_clock::now();
    const int code = Cam_get_picture_buffer(buffer.data(), 1, static_cast<int>(bytes));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (code != kCamOk) {
      state.SkipWithError("download failed");
      break;
    }
    state.SetIterationTime(seconds);
    measured += seconds;
    ideal += bench::IdealLineSeconds(camera, itemsBefore, baud, waits.ms);
  }
  Cam_session_enabled(0);
  platform::SetDelayHook({});
  const double iterations = static_cast<double>(state.iterations());
  state.counters["baud"] = baud;
  state.counters["measured_Bps"] = static_cast<double>(bytes) * iterations / measured;
  state.counters["line_Bps"] = baud / 10.0;
  state.counters["ideal_s"] = ideal / iterations;
  state.counters["ratio"] = ideal / measured;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t bytes : {8 << 10, 256 << 10, 1 << 20}) {
    for (int speed = camlink::kFirstSpeedIndex; speed <= camlink::kLastSpeedIndex; ++speed)
      b->Args({speed, bytes});
  }
}

BENCHMARK(BM_PictureDownload)->Apply(Sizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
