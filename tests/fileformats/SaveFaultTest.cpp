// Saves under faults: a full disk in every format, and processes killed at
// every kind of moment of a save, of pictures and of the registry hive.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "JpegTesting.h"
#include "TempFolder.h"
#include "fileformats/bmp/BMPImageDocFile.h"
#include "fileformats/exif/SDXExifJPEGImageDocFile.h"
#include "fileformats/exif/SDXExifTIFFImageDocFile.h"
#include "fileformats/jpeg/SDXJPEGImageDocFile.h"
#include "fileformats/tiff/SDXTIFFImageDocFile.h"
#include "imagecore/base/DiskFile.h"
#include "platform/FaultInjection.h"
#include "platform/File.h"
#include "platform/Registry.h"
#include "platform/RegistryHive.h"
#include "platform/SaveTempFiles.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

struct Format {
  const char* name;
  SDXDocumentFile* (*factory)();
};

const Format kFormats[] = {
    {"JPEG", SDXJPEGImageDocFile::CreateSDXJPEGImageDocFile},
    {"Exif JPEG", SDXExifJPEGImageDocFile::CreateSDXExifJPEGImageDocFile},
    {"TIFF", SDXTiffImageDocFile::CreateSDXTiffImageDocFile},
    {"Exif TIFF", SDXExifTiffImageDocFile::CreateSDXExifTiffImageDocFile},
    {"BMP", SDXBMPImageDocFile::CreateSDXBMPImageDocFile},
};

std::unique_ptr<SDXImageDocFile> Bound(const Format& format, DiskFile& disk) {
  std::unique_ptr<SDXImageDocFile> file(static_cast<SDXImageDocFile*>(format.factory()));
  EXPECT_TRUE(file->SetFile(&disk));
  return file;
}

// The save's status; `error` receives the image error.
int32_t SavePicture(const Format& format, const std::string& path, int32_t* error = nullptr) {
  const auto image = jpegtest::MakeImage(kImageRgb, kWidth, kHeight);
  DiskFile disk{PathName(path.c_str())};
  const auto file = Bound(format, disk);
  file->SetImageInfo(image.get());
  const int32_t status = file->WriteImage(*image, nullptr);
  if (error)
    *error = file->GetLastError();
  return status;
}

// True when the file at `path` reads as a whole picture of the saved size.
bool ReadsWhole(const Format& format, const std::string& path) {
  DiskFile disk{PathName(path.c_str())};
  const auto file = Bound(format, disk);
  if (file->ReadInfo(nullptr) != kStatusOk || file->GetWidth() != kWidth || file->GetHeight() != kHeight)
    return false;
  GlobalMemoryImage image;
  return image.Create(static_cast<ImageType>(file->GetColorKind()), kWidth, kHeight, file->GetPalette()) ==
             kStatusOk &&
         file->ReadImage(image, nullptr) == kStatusOk;
}

// The names in the folder that saves of ours make for themselves.
std::vector<std::string> TemporaryFiles(const TempFolder& folder) {
  std::istringstream names(folder.Listing());
  std::vector<std::string> found;
  for (std::string name; names >> name;)
    if (platform::IsSaveTempName(name, platform::kSafeSavePrefix))
      found.push_back(name);
  return found;
}

TEST(SaveFault, AFullDiskIsCannotWriteInEveryFormatAndKeepsTheOldFile) {
  for (const Format& format : kFormats) {
    TempFolder scratch;
    ASSERT_EQ(SavePicture(format, scratch / "whole"), kStatusOk);
    const uint64_t size = ReadWholeFile(scratch / "whole").size();
    // Full at once, in the middle, and when the data just fit (the sync finds it full).
    for (uint64_t room : {uint64_t{0}, size / 2, size}) {
      SCOPED_TRACE(std::string(format.name) + " with room for " + std::to_string(room));
      TempFolder folder;
      const std::string path = folder / "picture";
      WriteWholeFile(path, "the old picture");
      platform::InjectDiskFull(room);
      int32_t error = 0;
      EXPECT_NE(SavePicture(format, path, &error), kStatusOk);
      platform::ClearInjectedFaults();
      EXPECT_EQ(error, kImageErrorCannotWrite);
      EXPECT_EQ(ReadWholeFile(path), "the old picture");
      EXPECT_EQ(folder.Listing(), "picture");
    }
  }
}

// What a killed save is checked against.
struct Subject {
  std::string name;
  std::string file;                                 // the target's name in its folder
  std::function<bool(const std::string&)> save;     // saves to the path; true when it worked
  std::function<bool(const std::string&)> isNew;    // the path holds the complete new content
};

Subject PictureSubject(const Format& format) {
  return {format.name, "picture",
          [format](const std::string& path) { return SavePicture(format, path) == kStatusOk; },
          [format](const std::string& path) { return ReadsWhole(format, path); }};
}

const char kOldHive[] = "SNAPDECK REGISTRY 1\n[Software\\Old]\n\"Kept\"=dword:00000001\n";

Subject HiveSubject() {
  return {"registry hive", "user.reg",
          [](const std::string& path) {
            setenv("SNAPDECK_USER_HIVE", path.c_str(), 1);
            platform::RegistryResetForTests();
            platform::RegKey key{};
            const bool saved =
                platform::RegCreateKey(platform::HKEY_CURRENT_USER, "Software\\New", &key) == platform::kRegOk;
            platform::RegistryResetForTests();
            unsetenv("SNAPDECK_USER_HIVE");
            return saved;
          },
          [](const std::string& path) {
            platform::RegistryHive hive;
            if (!hive.Parse(ReadWholeFile(path), nullptr))
              return false;
            const auto* kept = hive.Root().Find({"Software", "Old"});
            return hive.Root().Find({"Software", "New"}) && kept && kept->Value("Kept");
          }};
}

// One save to `path`, over the old content when `existing`, through a named
// temporary file when `named`.
struct KilledSave {
  const Subject& subject;
  bool existing;
  bool named;
  std::string old;

  void Prepare(const std::string& path) const {
    if (existing)
      WriteWholeFile(path, old);
    if (named)
      platform::InjectNoUnnamedFiles();
  }

  // The file steps a whole save takes.
  uint64_t Steps() const {
    TempFolder folder;
    Prepare(folder / subject.file);
    platform::InjectKillAtStep(0);
    EXPECT_TRUE(subject.save(folder / subject.file));
    const uint64_t steps = platform::FileStepsTaken();
    platform::ClearInjectedFaults();
    return steps;
  }

  // Runs the save in a child that kills itself at file step `step`.
  void KilledAt(const std::string& path, uint64_t step) const {
    Prepare(path);
    const pid_t child = fork();
    if (child == 0) {
      platform::InjectKillAtStep(step);
      _exit(subject.save(path) ? 0 : 1);
    }
    platform::ClearInjectedFaults();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save ran to its end";
  }
};

// Steps spread over the save, and each of the last ones (owner, mode, sync,
// link, rename), where a kill is most telling.
std::vector<uint64_t> KillSteps(uint64_t steps) {
  std::set<uint64_t> chosen;
  for (uint64_t i = 0; i < 4; ++i)
    chosen.insert(1 + (steps - 1) * i / 5);
  for (uint64_t back = 0; back < 5 && back < steps; ++back)
    chosen.insert(steps - back);
  return {chosen.begin(), chosen.end()};
}

TEST(SaveFault, AKilledSaveLeavesTheOldOrTheWholeNewFileAndNoTemporaryFile) {
  std::vector<Subject> subjects;
  for (const Format& format : {kFormats[0], kFormats[2], kFormats[4]})  // JPEG, TIFF, BMP
    subjects.push_back(PictureSubject(format));
  subjects.push_back(HiveSubject());
  for (const Subject& subject : subjects) {
    for (bool existing : {true, false}) {
      for (bool named : {false, true}) {
        const KilledSave setup{subject, existing, named, subject.file == "user.reg" ? kOldHive : "the old picture"};
        const uint64_t steps = setup.Steps();
        ASSERT_GT(steps, 3u) << subject.name;
        for (uint64_t step : KillSteps(steps)) {
          SCOPED_TRACE(subject.name + (existing ? " over an old file" : " to a new name") +
                       (named ? ", named temporary file" : ", unnamed temporary file") + ", killed at step " +
                       std::to_string(step) + " of " + std::to_string(steps));
          TempFolder folder;
          const std::string path = folder / subject.file;
          setup.KilledAt(path, step);
          const bool kept = existing ? ReadWholeFile(path) == setup.old : !platform::FileExists(path);
          EXPECT_TRUE(kept || subject.isNew(path)) << "torn: " << ReadWholeFile(path).size() << " bytes";
          // A killed process may leave its named file; the next save in the folder removes it.
          ASSERT_TRUE(subject.save(folder / "other"));
          EXPECT_EQ(TemporaryFiles(folder), std::vector<std::string>{}) << folder.Listing();
        }
      }
    }
  }
}

}  // namespace
