#include "framework/app/AppProfile.h"

#include <wx/filehistory.h>

#include "framework/settings/RecentFileList.h"
#include "framework/settings/RegistrySection.h"

namespace framework {

AppProfile::AppProfile(std::string company, std::string application)
    : company_(std::move(company)), application_(std::move(application)) {}

RegistrySection AppProfile::Section(const char* section) const {
  return RegistrySection("Software", company_.c_str(), application_.c_str(), section, nullptr);
}

std::string AppProfile::ReadString(const char* section, const char* name, const char* fallback) const {
  const RegistrySection key = Section(section);
  return key.ReadString(name, fallback).Text();
}

void AppProfile::WriteString(const char* section, const char* name, const char* text) const {
  RegistrySection key = Section(section);
  key.WriteString(name, text);
}

void AppProfile::LoadRecentFiles(wxFileHistory& history) const {
  const RegistrySection key = Section(kRecentFileSection);
  const std::vector<std::string> files = ReadRecentFiles(key, kRecentFileCount);
  // The history puts each file it is given first: the oldest goes in first.
  for (auto file = files.rbegin(); file != files.rend(); ++file)
    history.AddFileToHistory(wxString::FromUTF8(*file));
}

void AppProfile::SaveRecentFiles(const wxFileHistory& history) const {
  RegistrySection key = Section(kRecentFileSection);
  WriteRecentFiles(key, HistoryFiles(history), kRecentFileCount);
}

std::vector<std::string> HistoryFiles(const wxFileHistory& history) {
  std::vector<std::string> files;
  for (size_t i = 0; i < history.GetCount(); ++i)
    files.emplace_back(history.GetHistoryFile(i).utf8_str().data());
  return files;
}

}  // namespace framework
