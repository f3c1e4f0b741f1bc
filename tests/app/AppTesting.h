#pragma once
// The image application the window tests run: ImageApp with one picture
// document kind (a tiled image read from the file and shown 1:1 by a scroll
// view), hooks that record the shut-down order, pictures written to disk,
// event pumping and screenshots under the virtual X server.

#include <wx/notebook.h>
#include <wx/wx.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fileformats/FileFormatRegistry.h"
#include "fileformats/SDXImageDocFile.h"
#include "framework/drawing/DrawingDevice.h"
#include "framework/app/ImageApp.h"
#include "framework/dialogs/SaveAsDialog.h"
#include "framework/docview/FrameworkDocument.h"
#include "framework/docview/KindDocTemplate.h"
#include "framework/docview/SDXAppFrameWindow.h"
#include "framework/docview/SDXDocFrameWindow.h"
#include "framework/docview/ScrollViewBase.h"
#include "framework/docview/ViewCanvas.h"
#include "framework/settings/AppSettings.h"
#include "imagecore/base/DiskFile.h"
#include "imagecore/image/GlobalMemoryImage.h"
#include "imagecore/tmm/TiledImage.h"
#include "platform/MessageBox.h"
#include "ScreenTesting.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace apptest {

// What happened at shut-down, in order.
inline std::vector<std::string>& ExitLog() {
  static std::vector<std::string> log;
  return log;
}

// Whether the spill file exists, read when the tools and commands go.
inline std::string& SpillPath() {
  static std::string path;
  return path;
}

inline bool SpillFileExists() { return !SpillPath().empty() && wxFileExists(SpillPath()); }

class LoggingCommandRegistry : public CommandRegistry {
 public:
  void DeleteCommands() override { ExitLog().push_back(SpillFileExists() ? "commands (tmm running)" : "commands"); }
  void FreeNodes() override {}
  ImageCommand* Find(uint32_t, int32_t*, int32_t* nameId) override {
    if (nameId)
      *nameId = -1;
    return nullptr;
  }
};

class LoggingToolManager : public ToolManagerHook {
 public:
  ~LoggingToolManager() override { ExitLog().push_back(SpillFileExists() ? "tools (tmm running)" : "tools"); }
};

// What the first instance runs on its serving thread for a raise request.
inline std::function<void()>& RaiseRequest() {
  static std::function<void()> request;
  return request;
}

// The count of running instances inside this process.
class LoggingInstanceRegistry : public framework::InstanceRegistry {
 public:
  bool Enter() override { return true; }
  bool IsFirst() const override { return true; }
  bool ServeRaiseRequests(std::function<void()> onRaise) override {
    RaiseRequest() = std::move(onRaise);
    return true;
  }
  bool AskFirstToRaise() override { return false; }
  void Leave() override { ExitLog().push_back("counter"); }
};

// A picture document: the whole picture in a tiled image.
class PictureDocument : public FrameworkDocument {
 public:
  bool LoadFromDocFile() override {
    auto* file = static_cast<SDXImageDocFile*>(GetDocFile());
    if (file->ReadInfo(nullptr) != 0)
      return false;
    return image.Create(static_cast<ImageType>(file->GetColorKind()), file->GetWidth(), file->GetHeight(),
                        file->GetPalette()) == kStatusOk &&
           file->ReadImage(image, nullptr) == kStatusOk;
  }
  bool InitNewDocument() override { return image.Create(kImageRgb, 64, 48, nullptr) == kStatusOk; }
  int32_t SaveToDocFile(SDXDocumentFile* target) override {
    if (scriptedSaveError)
      return scriptedSaveError(target);
    auto* file = static_cast<SDXImageDocFile*>(target);
    file->SetImageInfo(&image);
    return file->WriteImage(image, nullptr) == kStatusOk ? 0 : file->GetLastError();
  }
  std::unique_ptr<SaveAsDialog> CreateSaveAsDialog() override {
    auto dialog = std::make_unique<SaveAsDialog>();
    dialog->SetFormatMask(kFileFormatMaskImages);
    return dialog;
  }
  int16_t NextUntitledNumber() override {
    static int16_t counter = 0;
    return ++counter;
  }
  const char* GetBaseName() const override { return "Image"; }

  TiledImage image;
  // Set by a test: the error the next saves answer, with the object saved to.
  static inline std::function<int32_t(SDXDocumentFile*)> scriptedSaveError;
};

// A page whose content has a size of its own (the whole inner area while
// the size is empty), and that counts the fits it was asked for.
class PictureFrame : public SDXDocFrameWindow {
 public:
  using SDXDocFrameWindow::SDXDocFrameWindow;
  void GetContentRect(wxRect& rect) override {
    if (contentSize.x > 0)
      rect.SetSize(contentSize);
  }
  bool AdjustContentRect(const ShortRect& current, const ShortRect& maximum, ShortRect& wanted) override {
    ++fits;
    SDXDocFrameWindow::AdjustContentRect(current, maximum, wanted);
    if (wantedSize.x > 0)
      wanted = ShortRect(current.left, current.top, static_cast<int16_t>(current.left + wantedSize.x),
                         static_cast<int16_t>(current.top + wantedSize.y));
    return acceptFit;
  }
  wxSize contentSize;
  wxSize wantedSize;  // the content the fit asks for; the current one while empty
  int fits = 0;
  bool acceptFit = true;
};

// Shows the picture 1:1 from the scroll position; records the mouse.
class PictureView : public ScrollViewBase {
 public:
  void AttachDocument() override { doc_ = static_cast<PictureDocument*>(GetDocument()); }
  void ComputeExtent() override {
    if (!doc_)
      return;
    extent_ = ShortRect(0, 0, doc_->image.Width(), doc_->image.Height());
    visible_ = ShortRect(visible_.left, visible_.top, static_cast<int16_t>(visible_.left + client_.right),
                         static_cast<int16_t>(visible_.top + client_.bottom));
  }
  void DrawContent(DrawingDevice& device, const ShortRect&) override {
    if (!doc_)
      return;
    const ShortRect whole(0, 0, doc_->image.Width(), doc_->image.Height());
    ShortRect destination = whole;
    destination.Offset(static_cast<int16_t>(-visible_.left), static_cast<int16_t>(-visible_.top));
    device.DrawImageRect(destination, doc_->image, whole, nullptr);
  }
  uint32_t GetViewKind() const override { return kImageDocumentKind; }
  SDXDocFrameWindow* CreateFrame(wxDocument* doc, wxNotebook* pages) override {
    return new PictureFrame(doc, this, pages, doc->GetUserReadableName());
  }

  bool OnMouseDown(ShortPoint point, int message, int keyFlags) override {
    downs.push_back({point, message, keyFlags});
    return wantsCapture;
  }
  void OnMouseUp(ShortPoint, int keyFlags) override { upFlags.push_back(keyFlags); }
  void DrawOnSurface(framework::DeviceContext& surface, const ShortRect& area) override {
    if (surfaceDrawing)
      surfaceDrawing(surface, area);
  }
  void OnPointerLeft() override {
    ++pointerLefts;
    ScrollViewBase::OnPointerLeft();
  }

  struct Down {
    ShortPoint point;
    int message;
    int keyFlags;
  };
  std::vector<Down> downs;
  std::vector<int> upFlags;
  int pointerLefts = 0;
  // Set by a test: what the view draws on the surface after the buffered copy.
  std::function<void(framework::DeviceContext&, const ShortRect&)> surfaceDrawing;
  bool wantsCapture = false;

 private:
  PictureDocument* doc_ = nullptr;
};

// The image application with the picture document and, as the program
// has, the settings object saved first at exit.
class TestImageApp : public ImageApp {
 public:
  explicit TestImageApp(std::string spillFolder) : spillFolder_(std::move(spillFolder)) {
    SpillPath() = spillFolder_ + "/TMMSPILL.TMP";
  }

  bool CreateDocTemplates() override {
    auto* pictures = new KindDocTemplate<PictureDocument, PictureView>(DocManager(), "Pictures", "Picture");
    AddTemplateWithKind(pictures, kImageDocumentKind);
    return true;
  }
  bool LateInitialize() override {
    if (!ImageApp::LateInitialize())
      return false;
    settings_ = std::make_unique<AppSettings>("Software", "Corvane Japan", "Snapdeck Test", "", "");
    settings_->Load();
    return true;
  }
  int OnAppExit() override {
    if (settings_) {
      settings_->Save();
      settings_.reset();
      ExitLog().push_back(SpillFileExists() ? "settings (tmm running)" : "settings");
    }
    return ImageApp::OnAppExit();
  }
  bool CreateImageCommands() override {
    SetCommandRegistry(std::make_unique<LoggingCommandRegistry>());
    return true;
  }
  bool CreateToolManager() override {
    SetToolManager(std::make_unique<LoggingToolManager>());
    return true;
  }
  std::string SpillFolder() const override { return spillFolder_; }
  void CloseSplash(int flag) override {
    splashCloses.push_back(flag);
    SetSplash(0);
  }
  std::vector<int> splashCloses;
  void RaiseMainWindow() override {
    raisedOn.push_back(std::this_thread::get_id());
    ImageApp::RaiseMainWindow();
  }
  std::vector<std::thread::id> raisedOn;
  std::unique_ptr<framework::InstanceRegistry> MakeInstanceRegistry() override {
    return std::make_unique<LoggingInstanceRegistry>();
  }

 private:
  std::string spillFolder_;
  std::unique_ptr<AppSettings> settings_;
};

// --- pictures

// An RGB picture whose every pixel differs from its neighbours.
inline std::unique_ptr<GlobalMemoryImage> MakePicture(int16_t width, int16_t height, int seed) {
  auto picture = std::make_unique<GlobalMemoryImage>();
  if (picture->Create(kImageRgb, width, height, nullptr) != kStatusOk)
    return nullptr;
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int16_t y = 0; y < height; ++y) {
    for (int16_t x = 0; x < width; ++x) {
      row[x * 3] = static_cast<uint8_t>(x * 3 + seed);
      row[x * 3 + 1] = static_cast<uint8_t>(y * 5 + seed * 2);
      row[x * 3 + 2] = static_cast<uint8_t>((x ^ y) + seed * 3);
    }
    picture->WriteRect(row.data(), width * 3, ShortRect(0, y, width, static_cast<int16_t>(y + 1)),
                       kFormatThreeChannels, 1, false);
  }
  return picture;
}

// Writes the picture as a file of the format; true on success.
inline bool WritePictureFile(const std::string& path, Image& picture, FileFormatId format) {
  DiskFile stream{PathName(path.c_str())};
  std::unique_ptr<SDXDocumentFile> file(CreateImageDocFileOfType(&stream, format));
  auto* image = static_cast<SDXImageDocFile*>(file.get());
  return image && image->SetImageInfo(&picture) == 1 && image->WriteImage(picture, nullptr) == kStatusOk;
}

// RGB rows of a rectangle of an image, packed.
inline std::vector<uint8_t> PixelsOf(Image& image, const ShortRect& rect) {
  std::vector<uint8_t> pixels(size_t(rect.right - rect.left) * (rect.bottom - rect.top) * 3);
  image.ReadRect(pixels.data(), (rect.right - rect.left) * 3, rect, kFormatThreeChannels, 1);
  return pixels;
}

// --- the event loop and the screen

using screentest::Pump;
using screentest::PumpUntil;
using screentest::Screenshot;

// --- other processes

// Starts the program with the arguments and this process's environment;
// its process id, or -1.
inline pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// The program's exit status once it ended; -1 when it was still running
// after `ms` (it is killed then) or did not end normally.
inline int WaitForExit(pid_t pid, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool WaitForFile(const std::string& path, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!wxFileExists(path)) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

inline TestImageApp& App() { return *static_cast<TestImageApp*>(FrameworkApp::Instance()); }

inline PictureView* ViewOf(wxDocument* doc) { return doc ? static_cast<PictureView*>(doc->GetFirstView()) : nullptr; }

// Starts the test application in full (templates, main window, tiled
// memory with its spill file) once for the test program, with its own user
// hive and spill folder, and shuts it down at the end unless a test did.
class AppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SNAPDECK_USER_HIVE", (folder_ / "user.reg").c_str(), 1);
    static char name[] = "snapdeck_app_tests";
    static char* args[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(MakeApp(folder_.Path()));
    ASSERT_TRUE(wxEntryStart(argc, args));
    ASSERT_TRUE(wxTheApp->CallOnInit());
    // Boxes are answered by the tests' script, never by a person.
    platform::SetMessageBoxPresenter(nullptr);
    platform::SetPromptPresenter(nullptr);
    Pump(100);
  }
  void TearDown() override {
    ShutDown();
    wxEntryCleanup();
    folder_.Remove();
  }

  // Closes the main window and ends the application as its exit does.
  static void ShutDown() {
    if (!wxTheApp)
      return;
    if (wxWindow* top = wxTheApp->GetTopWindow()) {
      if (auto* frame = dynamic_cast<SDXAppFrameWindow*>(top))
        frame->MarkPainted();
      top->Close(true);
      Pump(50);
    }
    App().ExitInstance();
  }

  const TempFolder& Folder() const { return folder_; }

 protected:
  // The application the tests run, with its spill folder.
  virtual TestImageApp* MakeApp(const std::string& spillFolder) { return new TestImageApp(spillFolder); }

 private:
  TempFolder folder_;
};

// Registered by AppEnvironment.cpp.
extern AppEnvironment* const g_environment;

}  // namespace apptest
