#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

TEST(SafeLeafName, KeepsOnlyAnAcceptableLastComponent) {
  struct Case {
    std::string name;
    bool safeAsItStands;
    std::optional<std::string> leaf;
  };
  const Case cases[] = {
      {"ok.jpg", true, "ok.jpg"},
      {"PIC00012.JPG", true, "PIC00012.JPG"},
      {"\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.jpg", true, "\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.jpg"},
      {".hidden", true, ".hidden"},
      {"...", true, "..."},
      {"a\\b", true, "a\\b"},  // an ordinary character here
      {"name with spaces", true, "name with spaces"},
      {"../x", false, "x"},
      {"a/b", false, "b"},
      {"/etc/passwd", false, "passwd"},
      {"", false, std::nullopt},
      {".", false, std::nullopt},
      {"..", false, std::nullopt},
      {"a/..", false, std::nullopt},
      {"dir/", false, std::nullopt},
      {"/", false, std::nullopt},
      {"a\x01" "b", false, std::nullopt},
      {"tab\there", false, std::nullopt},
      {"line\n", false, std::nullopt},
      {"del\x7f", false, std::nullopt},
      {"nul\0.jpg"s, false, std::nullopt},
      {"x/nul\0.jpg"s, false, std::nullopt},
      {std::string(255, 'n'), true, std::string(255, 'n')},
      {std::string(256, 'n'), false, std::nullopt},
      {"dir/" + std::string(256, 'n'), false, std::nullopt},
      {"\xe5\x86\x99" + std::string(253, 'n'), false, std::nullopt},  // 256 bytes, 254 characters
      {" ", false, std::nullopt},
      {"   ", false, std::nullopt},
      {"dir/  ", false, std::nullopt},
      {" x ", true, " x "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::IsSafeLeafName(c.name), c.safeAsItStands) << c.name;
    EXPECT_EQ(platform::SafeLeafName(c.name), c.leaf) << c.name;
  }
}

}  // namespace
