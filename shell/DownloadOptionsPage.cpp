#include "shell/DownloadOptionsPage.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <algorithm>
#include <iterator>

#include "platform/MessageBox.h"
#include "platform/SerialPort.h"

namespace {

constexpr int kGap = 8;
constexpr int kSlots = platform::SerialPort::kLastPort;
constexpr const char* kSpeeds[] = {"AUTO", "9600", "19200", "38400", "57600", "115200", "230400"};

wxChoice* AddChoice(wxWindow* page, wxSizer* sizer, const char* title) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, page, title);
  auto* choice = new wxChoice(box->GetStaticBox(), wxID_ANY);
  box->Add(choice, 0, wxEXPAND | wxALL, kGap / 2);
  sizer->Add(box, 0, wxEXPAND | wxALL, kGap);
  return choice;
}

}  // namespace

DownloadOptionsPage::DownloadOptionsPage(wxWindow* parent, const AppSettings& settings,
                                         std::vector<shell::SerialDevice> devices)
    : OptionsPage(parent, shell::OptionPage::Download, settings) {
  // Devices a slot already stands for show under the slot.
  std::erase_if(devices, [](const shell::SerialDevice& device) {
    for (int slot = 1; slot <= kSlots; ++slot)
      if (const std::string path = platform::SerialPort::DevicePath(slot); path == device.path || path == device.device)
        return true;
    return false;
  });
  devices_ = std::move(devices);

  auto* column = new wxBoxSizer(wxVERTICAL);
  port_ = AddChoice(this, column, "Serial Port");
  port_->Append("AUTO");
  for (int slot = 1; slot <= kSlots; ++slot)
    port_->Append(wxString::Format("COM%d  (%s)", slot, wxString::FromUTF8(platform::SerialPort::DevicePath(slot))));
  for (const shell::SerialDevice& device : devices_)
    port_->Append(wxString::FromUTF8(device.label));
  port_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPort(); });

  speed_ = AddChoice(this, column, "Serial Speed");
  for (const char* speed : kSpeeds)
    speed_->Append(speed);
  speed_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    values_.Set(&AppSettings::baudRate, static_cast<uint32_t>(std::max(speed_->GetSelection(), 0)));
  });
  AddRadioGroup(column, "Name Setting", &AppSettings::nameSetting, {{"As named", 0}, {"Auto naming", 1}});
  SetSizer(column);
}

void DownloadOptionsPage::ShowValues() {
  const uint32_t port = values_.Get(&AppSettings::comPort);
  port_->SetSelection(port <= kSlots ? static_cast<int>(port) : 0);
  const uint32_t speed = values_.Get(&AppSettings::baudRate);
  speed_->SetSelection(speed < std::size(kSpeeds) ? static_cast<int>(speed) : 0);
  ShowRadioGroups();
}

void DownloadOptionsPage::OnPort() {
  const int chosen = port_->GetSelection();
  if (chosen < 0)
    return;
  std::string path;
  if (chosen <= kSlots) {
    values_.Set(&AppSettings::comPort, static_cast<uint32_t>(chosen));
    values_.SetPortDevice(std::nullopt);
    if (chosen > 0)
      path = platform::SerialPort::DevicePath(chosen);
  } else {
    // Another device takes the slot of the port chosen before, else COM1.
    const uint32_t slot = values_.Get(&AppSettings::comPort);
    values_.Set(&AppSettings::comPort, slot >= 1 && slot <= kSlots ? slot : 1);
    path = devices_[static_cast<size_t>(chosen - kSlots - 1)].path;
    values_.SetPortDevice(path);
  }
  if (const std::string problem = shell::PortPermissionProblem(path); !problem.empty())
    platform::ShowMessageBox(problem.c_str(), "Serial Port", platform::kMbOk | platform::kMbIconWarning);
}
