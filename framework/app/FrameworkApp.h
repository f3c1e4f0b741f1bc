#pragma once
// The application base under the program's own application object: start-up
// order, the single-instance check, the idle handler, shut-down, document
// templates addressed by kind keys, the splash timing, the clipboard owner
// and the status-bar text. Opening image files as documents is the
// DocumentOpener's work, the profile's strings and recent files the
// AppProfile's (named once at start-up).
//
// The toolkit's OnInit runs the start-up and its OnExit the shut-down
// (ExitInstance); the application's own exit work is OnAppExit, which the
// image application and the program extend.

#include <wx/cmndata.h>
#include <wx/wx.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/AppProfile.h"
#include "framework/app/DocumentKinds.h"
#include "framework/app/DocumentOpener.h"
#include "framework/app/InstanceRegistry.h"
#include "framework/app/InterfaceThread.h"
#include "framework/app/WindowPos.h"
#include "imagecore/base/PathName.h"
#include "imagecore/base/TextString.h"

// The close-all command.
inline constexpr int kCloseAllCommand = 32870;
// The print-setup command.
inline constexpr int kPrintSetupCommand = 57606;

class AppSettings;
class ClipboardOwner;
class PrintJob;
class SDXAppFrameWindow;
class SDXDocumentFile;
class wxDocManager;
class wxDocTemplate;
class wxDocument;
class wxNotebook;

namespace framework {
// Asks the document to save its changes; once it agreed it counts as
// unmodified. False when the user cancelled.
bool AskToSave(wxDocument& doc);
}  // namespace framework

struct TemplateKindEntry {
  wxDocTemplate* documentTemplate;  // owned by the document manager
  uint32_t kind;
};

class FrameworkApp : public wxApp {
 public:
  FrameworkApp();
  ~FrameworkApp() override;

  // The one application object; null outside a running application.
  static FrameworkApp* Instance();

  // --- start-up and shut-down
  // Opens the display. The program draws nothing with OpenGL, so the toolkit
  // is told not to load the GL drivers (a good part of the start-up), unless
  // the user's environment says otherwise.
  bool Initialize(int& argc, wxChar** argv) override;
  bool OnInit() override;
  int OnExit() final;
  // Drops the clipboard owner, OnAppExit, then leaves the instance count;
  // runs once, also after a refused start.
  void ExitInstance();

  // Runs the toolkit's entry with `app`; a start refused because another
  // instance runs ends with 0.
  static int RunProgram(int argc, char** argv, FrameworkApp* app);

  // --- the framework's virtual operations
  // Registers the file formats and clears the clipboard owner; false fails start-up.
  virtual bool LateInitialize();
  virtual int OnAppExit() { return 1; }
  // Opens the object as a document of the kind, or activates the document
  // already open on its path. Null when no document came.
  virtual wxDocument* OpenImageDocFile(std::unique_ptr<SDXDocumentFile> file, uint32_t kind);
  // Opens a temporary copy of a picture as an untitled document whose Save
  // asks for a name, starting at `savePath`; the copy may go once it is open.
  wxDocument* OpenUntitledCopy(std::unique_ptr<SDXDocumentFile> file, uint32_t kind, const std::string& savePath);
  virtual wxDocument* OpenImagePath(const PathName& path);
  virtual wxDocument* NewDocument(uint32_t kind);
  virtual int NewImageDocument(int32_t first, int32_t second);
  virtual bool RegisterFileFormats() = 0;
  virtual void ShowSplash() {}
  virtual void CloseSplash(int /*flag*/) {}
  virtual void ShowAboutBox() {}
  // File New: the splash goes; a program may open a new document too.
  virtual void OnFileNew() { CloseSplash(1); }
  // Takes the owner (null drops the current one); the owner calls it from
  // ClipboardOwner::TakeOwnership with itself.
  virtual void SetClipboardOwner(ClipboardOwner* owner, bool keepClipboard);
  virtual ClipboardOwner* GetClipboardOwner() const { return clipboardOwner_.get(); }
  // Another program took the clipboard from the owner: the application
  // drops it without emptying the clipboard.
  void ClipboardTakenElsewhere(ClipboardOwner* owner);
  // A new print job for documents of the kind, with the printer, paper and
  // orientation of the print setup; the caller owns it.
  virtual std::unique_ptr<PrintJob> CreatePrintJob(uint32_t kind);
  // Whether the print system has a default printer.
  virtual bool HasDefaultPrinter();
  // The print-setup command: the printer, paper and orientation, kept for
  // the print jobs that follow.
  void PrintSetup();
  const wxPrintData& PrintSetupData() const { return printData_; }
  // Counts this process among the running instances; a later instance asks
  // the first to raise its window and answers true.
  virtual bool IsAnotherInstanceRunning();
  virtual const char* GetRegistryCompany() const = 0;
  // False fails start-up.
  virtual bool CreateDocTemplates() = 0;
  virtual SDXAppFrameWindow* CreateMainFrame() = 0;
  virtual bool ShouldRestoreWindow() { return true; }
  virtual void AdjustWindowPlacement(framework::WindowPlacement& /*placement*/) {}
  // The document manager and the recent-file list of four entries, read from
  // the profile; the list is written back at exit.
  virtual void LoadProfileSettings();
  // The program's settings; null while it has none.
  virtual const AppSettings* GetAppSettings() const { return nullptr; }
  // Takes the file to open from the command line.
  virtual void ParseCommandLineInfo();
  // Asks every document to save its changes and closes it; stops at the
  // first refusal. False when one refused.
  virtual bool CloseAllDocuments();
  virtual bool UpdateCloseAllDocuments();
  // CloseAllDocuments for the template's documents alone.
  bool CloseDocumentsOf(wxDocTemplate* documentTemplate);
  // Whether the template has an open document.
  bool HasDocumentsOf(wxDocTemplate* documentTemplate) const;
  // Asks every modified document to save its changes, before the main window
  // closes; false at the first refusal. The documents that agreed count as
  // unmodified from then on, so closing them asks nothing more.
  virtual bool CanCloseDocuments();
  // A later instance asked this one to come to the front.
  virtual void RaiseMainWindow();
  // The data the running instances share: the platform's.
  virtual std::unique_ptr<framework::InstanceRegistry> MakeInstanceRegistry();

  // Opens a named file (command line, recent files): "Cannot open file %s"
  // when it cannot be read.
  wxDocument* OpenDocumentFile(const wxString& name);
  // Puts the path first in the recent-file list.
  void AddToRecentFileList(const wxString& path);
  // The recent-file list, the most recent first.
  std::vector<std::string> RecentFiles() const;
  // The open command: asks through the Open dialog and opens a new document
  // on the chosen file (even when one is open on it already).
  wxDocument* OpenThroughDialog();

  // --- templates and documents
  void AddTemplateWithKind(wxDocTemplate* documentTemplate, uint32_t kind);
  wxDocTemplate* FindTemplateByKind(uint32_t kind) const;
  // The first document of the kind's template whose path equals the text exactly.
  wxDocument* FindOpenDocument(const wxString& path, uint32_t kind) const;
  void UpdateAllDocuments();
  wxDocManager* DocManager() const { return docManager_.get(); }

  // --- splash, status bar, folders
  void SetSplash(int flag) { splashShowing_ = flag; }
  void SetSplashStart(uint32_t tick) { splashStart_ = tick; }
  void SetStatusText(int pane, const char* text);
  void SetStatusTextId(int pane, unsigned id);
  void SetCurrentFolder(const char* path);
  const TextString& GetCurrentFolder() const { return currentFolder_; }
  const std::string& ProgramDirectory() const { return programDir_; }
  const TextString& Title() const { return title_; }
  const wxString& CommandLineFile() const { return commandLineFile_; }

  SDXAppFrameWindow* MainFrame() const;
  // The tab container a view puts its page in; null before the main window.
  wxNotebook* DocumentPages() const;

  // A string of a section of the application's profile; the fallback before start-up.
  std::string ReadProfileString(const char* section, const char* name, const char* fallback) const;
  void WriteProfileString(const char* section, const char* name, const char* text);

  // Whether the start was refused because another instance runs.
  bool RefusedAsSecondInstance() const { return refusedAsSecond_; }

 protected:
  void OnIdleEvent(wxIdleEvent& event);
  void PlaceMainWindow();
  void MarkRefusedAsSecond() { refusedAsSecond_ = true; }
  // The command line's file is not to be opened as a document.
  void ForgetCommandLineFile() { commandLineFile_.clear(); }

  uint32_t splashStart_ = 0;
  uint32_t splashDuration_ = 5000;
  int splashShowing_ = 0;

 private:
  void SaveRecentFiles();

  TextString title_;
  std::unique_ptr<ClipboardOwner> clipboardOwner_;
  std::string programDir_;
  TextString currentFolder_;
  std::vector<TemplateKindEntry> templates_;
  std::unique_ptr<wxDocManager> docManager_;
  std::unique_ptr<framework::InstanceRegistry> instances_;
  std::unique_ptr<framework::AppProfile> profile_;
  DocumentOpener opener_{*this};
  framework::InterfaceHandOff raiseHandOff_;
  wxString commandLineFile_;
  wxPrintData printData_;
  uint64_t ownerGeneration_ = 0;  // counts owner changes
  bool changingOwner_ = false;
  bool exited_ = false;
  bool refusedAsSecond_ = false;
};
