#pragma once
// The Download page: the camera's port, its speed and how downloaded
// pictures are named. The port list offers automatic search, the four COM
// slots with the devices they stand for, and the machine's other serial
// devices; choosing one of those makes it the device of the port's slot.

#include <string>
#include <vector>

#include "shell/OptionsPage.h"
#include "shell/core/SerialDevices.h"

class wxChoice;

class DownloadOptionsPage : public OptionsPage {
 public:
  DownloadOptionsPage(wxWindow* parent, const AppSettings& settings,
                      std::vector<shell::SerialDevice> devices = shell::ListSerialDevices());

  wxChoice* PortList() const { return port_; }
  wxChoice* SpeedList() const { return speed_; }

 protected:
  void ShowValues() override;

 private:
  void OnPort();

  std::vector<shell::SerialDevice> devices_;  // those no slot stands for yet
  wxChoice* port_ = nullptr;
  wxChoice* speed_ = nullptr;
};
