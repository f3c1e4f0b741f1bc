#pragma once
// The add-text dialog: a font chooser of our own (the toolkit's cannot hold
// a text box) with the face list, the size in points, the effects, the text
// colour and the multi-line text itself.

#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <string>

#include "editor/core/text/TextStyle.h"

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxListBox;
class wxTextCtrl;

class AddTextDialog : public wxDialog {
 public:
  explicit AddTextDialog(wxWindow* parent);

  // Lines separated by "\r\n" both ways.
  void SetText(const std::string& text);
  std::string GetText() const;
  // The dialog starts from the style at the size in tenths of a point.
  void SetInitialFont(const TextStyle& style, int pointTenths);
  // The chosen font; its height in pixels follows from the size on a
  // 96-dots-per-inch screen.
  void GetCurrentFont(TextStyle& style) const;
  std::string GetFaceName() const;
  // Tenths of a point; 0 when the size box holds no number.
  int PointTenths() const;
  const std::array<uint8_t, 3>& Colour() const { return colour_; }
  void SetColour(const std::array<uint8_t, 3>& colour) { colour_ = colour; }
  // 1 when the dialog ended with OK.
  int RunModal();

  wxListBox* Faces() const { return faces_; }
  wxComboBox* Size() const { return size_; }
  wxCheckBox* Bold() const { return bold_; }
  wxTextCtrl* TextBox() const { return text_; }

 private:
  void OnColour();

  wxListBox* faces_ = nullptr;
  wxComboBox* size_ = nullptr;
  wxCheckBox* bold_ = nullptr;
  wxCheckBox* italic_ = nullptr;
  wxCheckBox* underline_ = nullptr;
  wxCheckBox* strikeOut_ = nullptr;
  wxTextCtrl* text_ = nullptr;
  std::array<uint8_t, 3> colour_{0, 0, 0};
};
