#pragma once
// The program's main window: the drive tree's pane above the camera tree's
// pane in the left column (empty until the browser's trees take them), the
// pages beside them, five status panes (messages, the shown folder's image
// count, Caps, Num and Scroll Lock), the toolbar and the menus, and the left
// column's sizes kept under "Settings"/"SplitInfo".

#include "framework/docview/SDXAppFrameWindow.h"

class SDXDriveView;

class SDXCorvaneAppFrameWindow : public SDXAppFrameWindow {
 public:
  // The names the two tree panes carry.
  static constexpr const char* kDriveTreePaneName = "drive tree";
  static constexpr const char* kCameraTreePaneName = "camera tree";

  SDXCorvaneAppFrameWindow(wxDocManager* manager, const wxString& title);

  // The base's layout with the tree panes named; false when any part failed.
  bool BuildPanes();
  int CreateStatusBar() override;
  // Our pictures; the pan and selection tools are one radio group, the
  // thumbnail sizes another.
  int CreateToolBar() override;

  wxWindow* GetDriveTreePane() const;
  // The drive tree in its pane (null before BuildPanes).
  SDXDriveView* DriveView() const { return driveView_; }
  // Selects the folder in the drive tree; null selects "Last Folder".
  void ShowFolderInDriveTree(const char* folder);
  wxWindow* GetCameraTreePane() const;
  // Sizes the left column from "SplitInfo", or a fifth of the client's width
  // with the drive tree over half its height.
  void RestoreSplitSizes();

 protected:
  // "SplitInfo", then the base's "WindowPos".
  void SavePlacement() override;

 private:
  void ShowLockKeys();
  // The frame's own menus, File, View and Help, with the page-stepping keys;
  // the document kinds' menus join as their documents land.
  void CreateMenus();
  void ToggleBar(wxWindow* bar);

  SDXDriveView* driveView_ = nullptr;  // owned by its pane
};
