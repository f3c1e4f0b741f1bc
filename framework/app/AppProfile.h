#pragma once
// The application's profile: the key Software\<company>\<application> in
// the user's registry, named once at start-up, with its sections' strings
// and the recent-file list of four entries.

#include <string>
#include <vector>

class RegistrySection;
class wxFileHistory;

namespace framework {

inline constexpr int kRecentFileCount = 4;

class AppProfile {
 public:
  AppProfile(std::string company, std::string application);

  std::string ReadString(const char* section, const char* name, const char* fallback) const;
  void WriteString(const char* section, const char* name, const char* text) const;

  // Fills the history from the profile, the most recent first.
  void LoadRecentFiles(wxFileHistory& history) const;
  void SaveRecentFiles(const wxFileHistory& history) const;

 private:
  RegistrySection Section(const char* section) const;

  std::string company_;
  std::string application_;
};

// The history's files, the most recent first.
std::vector<std::string> HistoryFiles(const wxFileHistory& history);

}  // namespace framework
