// Bytes from the camera's line: received as one packet in pieces whose sizes
// the input chooses, checked, and the sound decoder run over the same bytes.
// Nothing may be read or written outside the buffers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "camlink/AdpcmDecoder.h"
#include "camlink/CamPacket.h"
#include "camlink/CamProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const size_t piece = data[0] % 64 + 1;  // bytes a read hands over at most
  const uint8_t expectedSeq = data[1];
  const uint8_t* line = data + 2;
  size_t left = size - 2;

  const auto read = [&](uint8_t* buffer, int count, int) {
    const size_t n = std::min({left, piece, static_cast<size_t>(count)});
    std::memcpy(buffer, line, n);
    line += n;
    left -= n;
    return static_cast<int>(n);
  };
  std::vector<uint8_t> buffer(camlink::kReceiveBufferSize);
  const int length = camlink::link_receive_packet(read, buffer.data(), 10, 115200);
  if (length > static_cast<int>(buffer.size()))
    std::abort();
  if (length > 0) {
    camlink::PacketView view;
    if (camlink::link_check_packet(buffer.data(), static_cast<size_t>(length), expectedSeq, &view) == 0 &&
        (view.data < buffer.data() || view.data + view.n > buffer.data() + length))
      std::abort();
  }

  std::vector<uint8_t> sound(data + 2, data + size);
  camlink::adpcm_decode_buffer(sound.data(), sound.size());
  return 0;
}
