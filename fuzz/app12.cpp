// The camera-information block: segment data as the APP12 marker processor
// hands it over, and the block built again from what was read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fileformats/jpeg/CameraInfoBlock.h"
#include "fileformats/TagList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CameraInfoBlock::Parsed parsed;
  if (!CameraInfoBlock::Parse(data, size, 100, parsed))
    return 0;
  std::unique_ptr<TagList> info(parsed.cameraInfo);
  std::unique_ptr<TagList> pictures(parsed.pictures);
  CameraInfoBlock::Source source;
  source.properties = pictures.get();
  source.cameraInfo = info.get();
  source.width = 640;
  source.height = 480;
  source.isTemplate = parsed.isTemplate;
  std::vector<uint8_t> block;
  size_t picLen = 0;
  if (CameraInfoBlock::Build(source, block, picLen) &&
      (block.size() < CameraInfoBlock::kMinimumSize || picLen + 6 > block.size()))
    __builtin_trap();  // the layout must hold whatever was read
  return 0;
}
