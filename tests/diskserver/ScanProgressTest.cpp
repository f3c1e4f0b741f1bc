#include <filesystem>
#include <string>
#include <vector>

#include "DiskServerTesting.h"
#include "diskserver/DiskServerStrings.h"
#include "imagecore/ProgressTesting.h"
#include "imagecore/base/PtrArray.h"

namespace {

using disktest::DiskServerTest;

// The sink's calls in short: "open" and "close" for the level, "text" for
// "Reading image files.", and the overall percent of every position.
std::string Summary(const progresstest::Calls& calls) {
  const std::string textId = "TextId 1 " + std::to_string(kStrReadingImageFiles);
  std::string summary;
  auto add = [&](const std::string& word) { summary += (summary.empty() ? "" : " ") + word; };
  for (const std::string& call : calls) {
    if (call == "Opened 1")
      add("open");
    else if (call == "Closed 1")
      add("close");
    else if (call == textId)
      add("text");
    else if (call.rfind("Overall ", 0) == 0)
      add(call.substr(8));
  }
  return summary;
}

struct ProgressCase {
  const char* name;
  std::vector<std::string> files;  // "name/" is a folder
  bool subfolders;
  std::vector<std::string> list;  // when set: a catalog of these names instead of a scan
  const char* expected;
};

class ScanProgressTest : public DiskServerTest {
 protected:
  // Runs the case in a folder of its own, `place`, inside the test's folder.
  std::string Run(const ProgressCase& c, const std::string& place) {
    std::filesystem::create_directory(folder_ / place);
    for (const std::string& name : c.files) {
      if (name.back() == '/')
        std::filesystem::create_directory(folder_ / (place + "/" + name));
      else
        Write(place + "/" + name, name.ends_with(".JPG") ? disktest::JpegBytes() : "text");
    }
    progresstest::RecordingSink sink;
    EXPECT_EQ(&sink, ProgressSink::Current());
    if (c.list.empty()) {
      EXPECT_EQ(CatalogOk, Scan(0, c.subfolders, folder_ / place));
    } else {
      std::vector<TextString> paths;
      for (const std::string& name : c.list)
        paths.emplace_back((folder_ / (place + "/" + name)).c_str());
      PtrArray array;
      for (TextString& path : paths)
        array.Add(&path);
      EXPECT_EQ(CatalogOk, server_.CreateCatalogFromList(&array, 0));
    }
    return Summary(sink.calls);
  }
};

// Positions count from 1 for every entry walked (files, and folders scanned
// or skipped) on a range of the files alone, so they may pass its end; the
// scope keeps them at the end.
TEST_F(ScanProgressTest, PositionsRangeAndFinalPositionOfAScan) {
  const ProgressCase cases[] = {
      {"a picture, a text file and a skipped folder: 1, 2, 3 on 0..2",
       {"A.JPG", "B.TXT", "sub/", "sub/C.JPG"}, false, {}, "open text 0 50 100 100 close"},
      {"four files: every file a quarter, the last at the end",
       {"A.JPG", "B.JPG", "C.TXT", "D.JPG"}, false, {}, "open text 0 25 50 75 100 close"},
      {"with subfolders: their files in the range and in the walk, the folder after them",
       {"A.JPG", "Z.JPG", "sub/", "sub/C.JPG", "sub/D.TXT"}, true, {}, "open text 0 25 50 75 100 100 close"},
      {"hidden names are neither counted nor walked",
       {".hidden", "A.JPG", "B.JPG"}, false, {}, "open text 0 50 100 close"},
      {"no files: a level opened and closed with neither text nor range",
       {"sub/", "sub/C.JPG"}, false, {}, "open close"},
      {"a list: one position for each name, read or not",
       {"A.JPG", "B.TXT"}, false, {"A.JPG", "B.TXT", "missing.JPG", "A.JPG"}, "open text 0 25 50 75 100 close"},
  };
  int place = 0;
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Run(c, "case" + std::to_string(place++)));
    server_.DoneWithCatalog(0);
  }
}

}  // namespace
