#pragma once
// "Find": a folder from the last eight searched or typed, with its
// subfolders or not, searched for pictures taken between two dates and
// whose comment holds a text. The choices are remembered for the next time.

#include <wx/dialog.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class FindFilesDialog : public wxDialog {
 public:
  static constexpr int kIdFolder = 1591, kIdBrowse = 1139, kIdByDate = 1596, kIdByComment = 1597,
                       kIdComment = 1598, kIdFrom = 1599, kIdTo = 1600, kIdSubfolders = 1409;

  // Asks for a folder, starting in the one given; true with the chosen one.
  using FolderBrowser = std::function<bool(std::string& folder)>;

  // `fallbackFolder` fills the list when none is remembered.
  FindFilesDialog(wxWindow* parent, const std::string& fallbackFolder, FolderBrowser browse = BrowseFolder);

  // The paths found when the dialog ended with OK (possibly none); nothing
  // when it was cancelled.
  std::optional<std::vector<std::string>> Run();

  // OK's work: false, after a message, while the request cannot be searched.
  bool Search();
  const std::vector<std::string>& Found() const { return found_; }

  static bool BrowseFolder(std::string& folder);

 private:
  void Browse();
  void EnableEdits();
  // The folder to search, put at the top of the list; empty after a message.
  std::string ChosenFolder();
  bool ReadDates(std::time_t& from, std::time_t& to);
  void Refuse(unsigned id, const std::string& value, wxWindow* focus);
  void FillFolders();

  FolderBrowser browse_;
  std::vector<std::string> folders_;
  std::vector<std::string> found_;
  wxComboBox* folder_ = nullptr;
  wxCheckBox* byDate_ = nullptr;
  wxCheckBox* byComment_ = nullptr;
  wxCheckBox* subfolders_ = nullptr;
  wxTextCtrl* comment_ = nullptr;
  wxTextCtrl* from_ = nullptr;
  wxTextCtrl* to_ = nullptr;
};
