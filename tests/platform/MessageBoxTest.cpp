#include "platform/MessageBox.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace platform;

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ClearMessageBoxScript();
    SetMessageBoxPresenter({});
    SetPromptPresenter({});
  }
};

TEST_F(MessageBoxTest, QueuedAnswersAreGivenInOrderAndEveryBoxIsLogged) {
  QueueMessageBoxAnswer(kIdNo);
  QueueMessageBoxAnswer(kIdYes);
  QueuePromptAnswer(std::string("typed"));
  QueuePromptAnswer(std::nullopt);

  EXPECT_EQ(ShowMessageBox("Delete the 2 selected file(s)?", "Snapdeck", kMbYesNo | kMbIconQuestion), kIdNo);
  EXPECT_EQ(ShowPrompt("New name", "Rename", "PIC00001.JPG"), std::optional<std::string>("typed"));
  EXPECT_EQ(ShowMessageBox("Overwrite?", "Snapdeck", kMbYesNo), kIdYes);
  EXPECT_EQ(ShowPrompt("Again", nullptr, nullptr), std::nullopt);

  const std::vector<ShownMessageBox> log = MessageBoxLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_FALSE(log[0].prompt);
  EXPECT_EQ(log[0].text, "Delete the 2 selected file(s)?");
  EXPECT_EQ(log[0].caption, "Snapdeck");
  EXPECT_EQ(log[0].style, kMbYesNo | kMbIconQuestion);
  EXPECT_TRUE(log[1].prompt);
  EXPECT_EQ(log[1].caption, "Rename");
  EXPECT_EQ(log[1].initial, "PIC00001.JPG");
  EXPECT_EQ(log[2].text, "Overwrite?");
  EXPECT_EQ(log[3].caption, "");

  ClearMessageBoxScript();
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(MessageBoxTest, WithoutAnAnswerOrPresenterTheAnswerChangesNothing) {
  struct Case {
    unsigned style;
    int answer;
  };
  const Case cases[] = {
      {kMbOk, kIdOk},
      {kMbOk | kMbIconError, kIdOk},
      {kMbOkCancel, kIdCancel},
      {kMbYesNo | kMbIconWarning, kIdNo},
      {kMbYesNoCancel | kMbIconQuestion, kIdCancel},
      {kMbRetryCancel | kMbIconError, kIdCancel},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShowMessageBox("text", "caption", c.style), c.answer) << "style " << c.style;
  EXPECT_EQ(ShowPrompt("name?", "caption", "initial"), std::nullopt);
  EXPECT_EQ(MessageBoxLog().size(), 7u);
}

TEST_F(MessageBoxTest, PresentersAnswerWhenNothingIsQueued) {
  void* const owner = reinterpret_cast<void*>(0x1234);
  std::vector<std::string> seen;
  SetMessageBoxPresenter([&](const char* text, const char* caption, unsigned style, void* from) {
    seen.push_back(std::string(caption) + ":" + text);
    EXPECT_EQ(style, kMbOkCancel);
    EXPECT_EQ(from, owner);
    return kIdOk;
  });
  SetPromptPresenter([&](const char*, const char*, const char* initial, void*) {
    return std::optional<std::string>(std::string(initial) + "!");
  });

  QueueMessageBoxAnswer(kIdCancel);
  EXPECT_EQ(ShowMessageBox("first", "c", kMbOkCancel, owner), kIdCancel) << "a queued answer comes first";
  EXPECT_EQ(ShowMessageBox("second", "c", kMbOkCancel, owner), kIdOk);
  EXPECT_EQ(ShowPrompt("p", "c", "x"), std::optional<std::string>("x!"));
  EXPECT_EQ(seen, std::vector<std::string>{"c:second"});
  EXPECT_EQ(MessageBoxLog().size(), 3u);
}

TEST_F(MessageBoxTest, BoxesFromManyThreadsTakeEachQueuedAnswerOnce) {
  constexpr int kThreads = 4, kEach = 50;
  for (int i = 0; i < kThreads * kEach; ++i)
    QueueMessageBoxAnswer(i);
  std::vector<std::vector<int>> answers(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &answers] {
      for (int i = 0; i < kEach; ++i)
        answers[t].push_back(ShowMessageBox("t", "c", kMbOk));
    });
  for (std::thread& t : threads)
    t.join();
  std::vector<bool> used(kThreads * kEach, false);
  for (const auto& list : answers)
    for (int a : list) {
      ASSERT_TRUE(a >= 0 && a < kThreads * kEach);
      EXPECT_FALSE(used[a]) << "answer " << a << " given twice";
      used[a] = true;
    }
  EXPECT_EQ(MessageBoxLog().size(), static_cast<size_t>(kThreads * kEach));
}

}  // namespace
