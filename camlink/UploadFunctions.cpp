// The exported uploads: picture data, OPF data, firmware and file data, each
// of at most 2 MiB, written as one data transfer.

#include <memory>
#include <new>
#include <optional>

#include "camlink/CamModels.h"
#include "camlink/CamProtocol.h"
#include "camlink/DataTransfers.h"
#include "camlink/Link.h"
#include "camlink/Snaplink32.h"
#include "camlink/Transfers.h"
#include "platform/File.h"

namespace camlink {
namespace {

constexpr uint64_t kMaxUpload = 2097152;

int Upload(int reg, std::optional<uint32_t> guard, const void* bytes, int count) {
  if (count < 0 || (bytes == nullptr && count > 0))
    return link_set_error(kCamBadArgument);
  if (static_cast<uint64_t>(count) > kMaxUpload)
    return link_set_error(kCamUploadTooLarge);
  if (guard) {
    if (const int code = link_set_register(kRegDiagWord, *guard))
      return code;
  }
  return link_set_error(link_write_data(reg, static_cast<const uint8_t*>(bytes), static_cast<size_t>(count)));
}

// The whole file from its start to register 29, after `guard` in register
// 32 when there is one.
int UploadFile(int fd, std::optional<uint32_t> guard) {
  const int64_t size = platform::SeekFile(fd, 0, 2);
  if (size < 0)
    return link_set_error(kCamUploadTooLarge);
  if (platform::SeekFile(fd, 0, 0) != 0)
    return link_set_error(kCamRefused);
  if (static_cast<uint64_t>(size) > kMaxUpload)
    return link_set_error(kCamUploadTooLarge);
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
  if (!bytes || platform::ReadFile(fd, bytes.get(), static_cast<size_t>(size)) != size)
    return link_set_error(kCamRefused);
  return Upload(kRegUpload, guard, bytes.get(), static_cast<int>(size));
}

}  // namespace
}  // namespace camlink

extern "C" {

int Cam_load_picture_data(const void* bytes, int count) noexcept {
  return camlink::Upload(camlink::kRegUpload, camlink::kUploadGuard, bytes, count);
}

int Cam_load_opf_data(const void* bytes, int count) noexcept {
  return camlink::Upload(camlink::kRegOpfUpload, std::nullopt, bytes, count);
}

int Cam_load_firmware(int fd) noexcept { return camlink::UploadFile(fd, std::nullopt); }

int Cam_load_file_data(int fd, int guard) noexcept { return camlink::UploadFile(fd, static_cast<uint32_t>(guard)); }

}  // extern "C"
