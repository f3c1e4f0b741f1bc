#include <gtest/gtest.h>

#include "fileformats/SDXDocumentFile.h"
#include "framework/docview/PendingDocumentFile.h"

namespace {

// Counts the objects alive.
class CountedFile : public SDXDocumentFile {
 public:
  CountedFile() { ++alive; }
  ~CountedFile() override { --alive; }
  SDXDocumentFile* Clone() const override { return nullptr; }
  int32_t ReadInfo(ProgressSink*) override { return 0; }
  static inline int alive = 0;
};

TEST(PendingDocumentFile, AnObjectNoDocumentTookIsFreedAndLeavesTheSlot) {
  {
    PendingDocumentFile pending(std::make_unique<CountedFile>());
    EXPECT_NE(GetPendingDocumentFile(), nullptr);
    EXPECT_EQ(CountedFile::alive, 1);
  }
  EXPECT_EQ(CountedFile::alive, 0);
  EXPECT_EQ(GetPendingDocumentFile(), nullptr);
}

TEST(PendingDocumentFile, TheDocumentTakesTheObjectOnce) {
  std::unique_ptr<SDXDocumentFile> taken;
  {
    auto file = std::make_unique<CountedFile>();
    SDXDocumentFile* raw = file.get();
    PendingDocumentFile pending(std::move(file));
    taken = PendingDocumentFile::Take();
    EXPECT_EQ(taken.get(), raw);
    EXPECT_EQ(GetPendingDocumentFile(), nullptr);
    EXPECT_EQ(PendingDocumentFile::Take(), nullptr);
  }
  EXPECT_EQ(CountedFile::alive, 1);  // the scope left the taken object alone
  taken.reset();
  EXPECT_EQ(CountedFile::alive, 0);
}

TEST(PendingDocumentFile, AnObjectPutInTheSlotByHandIsNotTaken) {
  CountedFile borrowed;
  SetPendingDocumentFile(&borrowed);
  EXPECT_EQ(PendingDocumentFile::Take(), nullptr);
  EXPECT_EQ(GetPendingDocumentFile(), &borrowed);
  SetPendingDocumentFile(nullptr);
  EXPECT_EQ(PendingDocumentFile::Take(), nullptr);
}

TEST(PendingDocumentFile, AnInnerScopeGivesTheSlotBackToTheOuter) {
  auto outerFile = std::make_unique<CountedFile>();
  SDXDocumentFile* outerRaw = outerFile.get();
  PendingDocumentFile outer(std::move(outerFile));
  {
    PendingDocumentFile inner(std::make_unique<CountedFile>());
    EXPECT_NE(GetPendingDocumentFile(), outerRaw);
  }
  EXPECT_EQ(CountedFile::alive, 1);
  EXPECT_EQ(GetPendingDocumentFile(), outerRaw);
  EXPECT_EQ(PendingDocumentFile::Take().get(), outerRaw);
}

}  // namespace
