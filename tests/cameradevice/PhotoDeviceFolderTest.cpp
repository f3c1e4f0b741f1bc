// The photo device's walk over a simulated camera's picture folders.

#include "PhotoDeviceTesting.h"
#include "tools/camsim/CameraContent.h"

namespace {

using photodevice_test::PhotoDeviceTest;
using photodevice_test::Text;

constexpr int kRegFolderName = 84;

std::vector<uint8_t> Name(const std::string& name) { return {name.begin(), name.end()}; }

std::vector<std::string> Strings(const std::vector<TextString>& list) {
  std::vector<std::string> out;
  for (const TextString& s : list)
    out.emplace_back(s.Text());
  return out;
}

class FolderTest : public PhotoDeviceTest {
 protected:
  // Folders A (holding A1 and A2) and B; pictures in every folder and the
  // root, so that counting the wrong ones shows.
  camsim::Camera& ExampleCamera(const std::string& a = "A", const std::string& b = "B") {
    camsim::Camera& camera = Connected(9);
    camera.EditContent([&](camsim::CameraContent& c) {
      const int folderA = c.AddFolder(camsim::CameraContent::kRoot, Name(a));
      const int folderB = c.AddFolder(camsim::CameraContent::kRoot, Name(b));
      c.AddPictures(c.AddFolder(folderA, Name(a + "1")), 2);
      c.AddPictures(c.AddFolder(folderA, Name(a + "2")), 3);
      c.AddPictures(folderB, 4);
      c.AddPictures(folderA, 1);
      c.AddPictures(camsim::CameraContent::kRoot, 5);
    });
    return camera;
  }
};

TEST_F(FolderTest, ListsFoldersDepthFirstAndCountsOnlyFoldersWithoutFolders) {
  ExampleCamera();
  std::vector<TextString> list;
  ASSERT_EQ(device_->ListFolders(list), kPhotoOk);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"A", "A\\A1", "A\\A2", "B"}));
  int32_t count = -1;
  ASSERT_EQ(device_->CountAllPictures(&count), kPhotoOk);
  EXPECT_EQ(count, 2 + 3 + 4);
  ASSERT_EQ(device_->CountFolderPictures(TextString("A"), &count), kPhotoOk);
  EXPECT_EQ(count, 2 + 3);
}

TEST_F(FolderTest, ListingGoesOnBelowTheListsLastEntry) {
  ExampleCamera();
  std::vector<TextString> list = {TextString("A")};
  ASSERT_EQ(device_->ListFolders(list), kPhotoOk);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"A", "A\\A1", "A\\A2"}));
}

TEST_F(FolderTest, FolderPathSelectsEveryComponentTheLastOneToo) {
  ExampleCamera();
  const struct {
    const char* path;
    int32_t pictures;
  } cases[] = {{"\\", 5}, {"A", 1}, {"B", 4}, {"A\\A1", 2}, {"A\\A2", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(device_->SetFolderPath(TextString(c.path)), kPhotoOk);
    int32_t count = -1;
    ASSERT_EQ(device_->QueryPictureCount(&count), kPhotoOk);
    EXPECT_EQ(count, c.pictures);
  }
  EXPECT_NE(device_->SetFolderPath(TextString("A\\C")), kPhotoOk);
}

TEST_F(FolderTest, EightCharacterNamesWalkLikeShortOnes) {
  ExampleCamera("ABCDEFG", "HIJKLMNO");  // A1 and A2 become ABCDEFG1 and ABCDEFG2
  std::vector<TextString> list;
  ASSERT_EQ(device_->ListFolders(list), kPhotoOk);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"ABCDEFG", "ABCDEFG\\ABCDEFG1", "ABCDEFG\\ABCDEFG2", "HIJKLMNO"}));
  int32_t count = -1;
  ASSERT_EQ(device_->CountAllPictures(&count), kPhotoOk);
  EXPECT_EQ(count, 9);
}

TEST_F(FolderTest, LoopingTreeEndsTheWalkWithAnError) {
  camsim::Camera& camera = Connected(9);
  camera.EditContent([&](camsim::CameraContent& c) {
    const int a = c.AddFolder(camsim::CameraContent::kRoot, Name("A"));
    c.LinkFolder(a, a);  // A holds itself
    c.AddPictures(a, 1);
  });
  std::vector<TextString> list;
  EXPECT_EQ(device_->ListFolders(list), kCamUnexpectedReply);
  ASSERT_EQ(list.size(), 8u);  // A, A\A, ... down to the deepest path allowed
  EXPECT_STREQ(list.back().Text(), "A\\A\\A\\A\\A\\A\\A\\A");
  int32_t count = -1;
  EXPECT_EQ(device_->CountAllPictures(&count), kCamUnexpectedReply);
}

// A camera that reports 2^31 - 1 folders and names only the first: every
// folder asked for counts against the walk's bounds, named or not.
TEST_F(FolderTest, FoldersWithoutNamesCountAgainstTheWalksBounds) {
  camsim::Camera& camera = Connected(9);
  camera.EditContent([&](camsim::CameraContent& c) { c.AddFolder(camsim::CameraContent::kRoot, Name("A")); });
  camera.SetRegister(photodevice_test::kRegFolderNumber, 0x7FFFFFFF);
  // The camera refuses every name but the first.
  camera.AddFault({.fault = camsim::Fault::Reply, .on = camsim::Event::DataRead, .number = kRegFolderName,
                   .skip = 1, .times = 0, .param = 0x15});
  std::vector<TextString> list;
  EXPECT_EQ(device_->ListFolders(list), kCamUnexpectedReply);
  ASSERT_FALSE(list.empty());
  EXPECT_STREQ(list.front().Text(), "A");
  int nameReads = 0;
  for (const camsim::FaultHit& hit : camera.FaultLog())
    nameReads += hit.number == kRegFolderName;
  EXPECT_LE(nameReads, 2 * 10) << "each refused name is asked for twice";
}

TEST_F(FolderTest, WithoutFoldersTheCountIsTheCamerasAndFolderCountsAreRefused) {
  camsim::Camera& camera = Connected(4);
  camera.EditContent([](camsim::CameraContent& c) { c.AddPictures(camsim::CameraContent::kRoot, 3); });
  int32_t count = -1;
  ASSERT_EQ(device_->CountAllPictures(&count), kPhotoOk);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(device_->CountFolderPictures(TextString("A"), &count), kPhotoNotSupported);
  EXPECT_EQ(count, 0);
}

}  // namespace
