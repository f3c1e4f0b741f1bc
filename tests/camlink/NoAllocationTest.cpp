// The exported functions let no exception out and do not allocate on the
// way through a command: every transfer kind is run with the allocations of
// the calling thread counted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "TransferTestSupport.h"

namespace {

thread_local bool t_counting = false;
thread_local int t_allocations = 0;

// Out of line, so the compiler does not take the free for a mismatch with new.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }

}  // namespace

// The whole test program allocates through these, the library included (the
// other forms of new and delete come down to them).
void* operator new(size_t size) {
  if (t_counting)
    ++t_allocations;
  if (void* p = std::malloc(size != 0 ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }

namespace {

using camlink_test::AddPicture;
using camlink_test::LinkTest;

// Allocations the calling thread made while `run` ran.
int AllocationsOf(const std::function<void()>& run) {
  t_allocations = 0;
  t_counting = true;
  run();
  t_counting = false;
  return t_allocations;
}

template <typename R, typename... A>
constexpr bool IsNoexcept(R (*)(A...) noexcept) {
  return true;
}
template <typename R, typename... A>
constexpr bool IsNoexcept(R (*)(A...)) {
  return false;
}

TEST(Snaplink32, EveryExportedFunctionLetsNoExceptionOut) {
#define SNAPLINK32_EACH_(name) EXPECT_TRUE(IsNoexcept(&::name)) << #name;
  SNAPLINK32_ALL_EXPORTS
#undef SNAPLINK32_EACH_
}

TEST_F(LinkTest, CommandsDoNotAllocate) {
  camsim::Camera& camera = OpenSession();
  const camlink_test::Bytes jpeg = AddPicture(camera, 5000);
  const int size = static_cast<int>(jpeg.size());
  std::vector<uint8_t> buffer(jpeg.size());
  camlink_test::ProgressLog progress;
  progress.percents.reserve(1000);  // the log's own room, taken before counting
  char text[64];
  CamPictureInfo info;
  const std::vector<uint8_t> upload(3000, 0x5A);
  struct Case {
    const char* what;
    std::function<int()> run;
    int expected;
  } const cases[] = {
      {"register read", [] { return Cam_get_picture_count(); }, 1},
      {"register write", [] { return Cam_set_flash_mode(1); }, kCamOk},
      {"selected register", [] { return Cam_get_picture_size(1); }, size},
      {"data read", [&] { return Cam_get_picture_buffer(buffer.data(), 1, size); }, kCamOk},
      {"record read", [&] { return Cam_get_picture_info(1, &info); }, kCamOk},
      {"text read", [&] { return Cam_get_maker(text); }, kCamOk},
      {"text write", [] { return Cam_set_id("NOALLOC"); }, kCamOk},
      {"data write", [&] { return Cam_load_picture_data(upload.data(), static_cast<int>(upload.size())); }, kCamOk},
  };
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(AllocationsOf([&] { result = c.run(); }), 0) << c.what;
    EXPECT_EQ(result, c.expected) << c.what;
  }
  EXPECT_EQ(buffer, jpeg);
}

}  // namespace
