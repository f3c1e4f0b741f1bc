#pragma once
// The print options dialog's window: the choice between single pictures at
// a chosen size, an index print and an index layout, the size in inches or millimetres, index
// sizes, header and footer. The choices live in PrintOptions; the window
// shows them and hands every change to it.

#include <wx/dialog.h>

#include "browser/core/PrintOptions.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// The controls' ids.
enum PrintOptionsControl : int {
  kSingleImageRadio = 1300,
  kIndexPrintRadio = 1301,
  kIndexLayoutRadio = 1302,
  kPerPageChoice = 1303,
  kSizeCheck = 1304,
  kWidthLabel = 1307,
  kHeightLabel = 1308,
  kWidthEdit = 1309,
  kHeightEdit = 1310,
  kInchesRadio = 1163,
  kMillimetresRadio = 1165,
  kLargeSizesRadio = 1164,
  kSmallSizesRadio = 1166,
  kHeaderCheck = 1655,
  kFooterCheck = 1656,
};

class PrintOptionsWindow : public wxDialog {
 public:
  // Borrows the options, opened on the printer's page.
  PrintOptionsWindow(wxWindow* parent, browser::PrintOptions& options);

 private:
  void Build();
  // Shows the options' state: choices, values and which controls apply.
  void ShowState();
  void ShowValues();
  void OnOk();

  browser::PrintOptions& options_;
  wxRadioButton* single_ = nullptr;
  wxRadioButton* index_ = nullptr;
  wxRadioButton* layout_ = nullptr;
  wxChoice* perPage_ = nullptr;
  wxCheckBox* size_ = nullptr;
  wxStaticText* widthLabel_ = nullptr;
  wxStaticText* heightLabel_ = nullptr;
  wxTextCtrl* width_ = nullptr;
  wxTextCtrl* height_ = nullptr;
  wxRadioButton* inches_ = nullptr;
  wxRadioButton* millimetres_ = nullptr;
  wxRadioButton* large_ = nullptr;
  wxRadioButton* small_ = nullptr;
  wxCheckBox* header_ = nullptr;
  wxCheckBox* footer_ = nullptr;
  bool updating_ = false;  // set while the window writes an edit box itself
};
