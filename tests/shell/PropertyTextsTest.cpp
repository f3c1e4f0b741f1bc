#include <gtest/gtest.h>

#include "shell/PropertyTexts.h"

TEST(CameraFolderNumber, IsTheNumberFromThePathsFirstDigit) {
  const std::pair<const char*, int> cases[] = {
      {"\\DCIM\\100CORVA", 100}, {"100CORVA", 100}, {"\\DCIM\\CORVA101\\", 101}, {"\\", 0}, {"", 0},
      {"7", 0},  // shorter than 2 characters
      {"\\DCIM", 0}, {"\\DCIM\\99999999999", 0},
  };
  for (const auto& [path, number] : cases)
    EXPECT_EQ(shell::CameraFolderNumber(path), number) << path;
}

TEST(CommentText, TwentyBlanksAreNoComment) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(20, ' '), ""},
      {std::string(36, ' '), ""},
      {std::string(20, ' ') + "late", ""},  // only the first 20 count
      {" a", " a"},
      {std::string(19, ' ') + "x", std::string(19, ' ') + "x"},
      {"", ""},
      {"Mt. Fuji", "Mt. Fuji"},
  };
  for (const auto& [comment, shown] : cases)
    EXPECT_EQ(shell::CommentText(comment), shown) << "[" << comment << "]";
}
