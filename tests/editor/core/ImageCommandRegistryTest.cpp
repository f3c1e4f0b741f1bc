#include <gtest/gtest.h>

#include "editor/core/commands/ImageCommandRegistry.h"

namespace {

// Counts its deletions.
class CountedCommand : public ImageCommand {
 public:
  explicit CountedCommand(int* deleted) : deleted_(deleted) {}
  ~CountedCommand() override { ++*deleted_; }
  ImageStatus Apply(Image*, ShortRect*, Image*, ShortRect*) override { return kStatusOk; }
  uint16_t ParamSize() const override { return 0; }
  int32_t GetParams(void*) const override { return 0; }
  bool SetParams(const void*) override { return true; }

 private:
  int* deleted_;
};

class ImageCommandRegistryTest : public ::testing::Test {
 protected:
  ImageCommand* Add(int32_t nameId, int32_t commandId, int32_t alternateId) {
    auto command = std::make_unique<CountedCommand>(&deleted_);
    ImageCommand* raw = command.get();
    EXPECT_TRUE(registry_.Add(std::move(command), nameId, commandId, alternateId));
    return raw;
  }

  int deleted_ = 0;
  ImageCommandRegistry registry_;
};

TEST_F(ImageCommandRegistryTest, FindsByIdThenByAlternateId) {
  ImageCommand* brightness = Add(33501, 680, -1);
  ImageCommand* copy = Add(-1, 57634, -1);
  ImageCommand* both = Add(40000, 700, 680);
  ImageCommand* alternate = Add(40001, 701, 702);
  int32_t isAlternate = 7, nameId = 7;
  EXPECT_EQ(registry_.Find(680, &isAlternate, &nameId), brightness);
  EXPECT_EQ(isAlternate, 0);
  EXPECT_EQ(nameId, 33501);
  EXPECT_EQ(registry_.Find(57634, &isAlternate, &nameId), copy);
  EXPECT_EQ(isAlternate, 0);
  EXPECT_EQ(nameId, -1);
  EXPECT_EQ(registry_.Find(702, &isAlternate, &nameId), alternate);
  EXPECT_EQ(isAlternate, 1);
  EXPECT_EQ(nameId, 40001);
  EXPECT_EQ(registry_.Find(700, nullptr, nullptr), both);
  EXPECT_EQ(registry_.Find(999, &isAlternate, &nameId), nullptr);
  EXPECT_EQ(isAlternate, 0);
  EXPECT_EQ(nameId, -1);
  // -1 names no alternate id.
  EXPECT_EQ(registry_.Find(static_cast<uint32_t>(-1), nullptr, nullptr), nullptr);
}

TEST_F(ImageCommandRegistryTest, AnEmptyRegistryFindsNothing) {
  int32_t isAlternate = 7, nameId = 7;
  EXPECT_EQ(registry_.Find(680, &isAlternate, &nameId), nullptr);
  EXPECT_EQ(isAlternate, 0);
  EXPECT_EQ(nameId, -1);
}

TEST_F(ImageCommandRegistryTest, ACommandUnderTwoIdsIsDeletedOnce) {
  ImageCommand* shared = Add(1, 10, -1);
  ASSERT_TRUE(registry_.AddAlias(shared, 2, 11, -1));
  Add(3, 12, -1);
  int32_t nameId = 0;
  EXPECT_EQ(registry_.Find(11, nullptr, &nameId), shared);
  EXPECT_EQ(nameId, 2);
  registry_.DeleteCommands();
  EXPECT_EQ(deleted_, 2);
  EXPECT_EQ(registry_.Find(11, nullptr, &nameId), nullptr);
  EXPECT_EQ(nameId, 2);
  registry_.FreeNodes();
  EXPECT_EQ(registry_.Find(11, nullptr, &nameId), nullptr);
  EXPECT_EQ(nameId, -1);
  EXPECT_EQ(deleted_, 2);
}

TEST_F(ImageCommandRegistryTest, TheRegistryOwnsItsCommands) {
  {
    ImageCommandRegistry registry;
    ASSERT_TRUE(registry.Add(std::make_unique<CountedCommand>(&deleted_), 1, 10, -1));
  }
  EXPECT_EQ(deleted_, 1);
}

}  // namespace
