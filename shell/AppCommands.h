#pragma once
// The program's commands that belong to no one document: Options, Camera
// Settings, Refresh, Download All, About and File New, bound on the main
// window, and the camera's reconnection after its port or speed changed.

class MainApp;
class SDXCorvaneAppFrameWindow;

class AppCommands {
 public:
  AppCommands(MainApp& app, SDXCorvaneAppFrameWindow& frame);

  void Options();
  void CameraSettings();
  // The camera sheet's camera connected again, else the disk sheet's folder
  // read again.
  void Refresh();
  void DownloadAll();
  void About();
  // A connected camera connects again with the new port and speed.
  void ReconnectCamera();

 private:
  MainApp& app_;
  SDXCorvaneAppFrameWindow& frame_;
};
