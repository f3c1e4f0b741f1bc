#include <gtest/gtest.h>

#include "shell/core/CameraMessages.h"

TEST(CameraMessages, EachStatusHasItsMessageAndADisconnectedDeviceAlwaysTheConnectionOne) {
  struct Case {
    int32_t status;
    bool connected;
    std::optional<unsigned> message;
  };
  const Case cases[] = {
      {1, true, 61492},    {250, true, 61492},  {5, true, 61489},     {251, true, 61475},
      {252, true, 61476},  {253, true, 61474},  {7, true, std::nullopt}, {0, true, std::nullopt},
      {253, false, 16011}, {7, false, 16011},   {0, false, 16011},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shell::CameraErrorMessage(c.status, c.connected), c.message)
        << c.status << (c.connected ? "" : " (not connected)");
}
