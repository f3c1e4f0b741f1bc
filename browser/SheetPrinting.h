#pragma once
// A contact sheet's Print command: the selected pictures, or all of them,
// through the application's print job, one a page or as an index print.

#include <vector>

#include "browser/SheetPrintPages.h"

class SDXContactSheetDocument;
class wxEvent;

namespace browser {

// The pictures to print in the sheet's order of selection, or all in
// display order when none is selected (none while the keys are rebuilt):
// copies of their file objects with their caption texts. Keys without an
// image file are left out.
std::vector<SheetPrintPicture> SheetPicturesToPrint(SDXContactSheetDocument& doc);

// Runs the print job's dialogs and prints; false when nothing was printed.
bool PrintSheetPictures(SDXContactSheetDocument& doc);

// The Print command and its enabling (while the sheet has pictures); false
// for other events.
bool HandleSheetPrintCommand(wxEvent& event, SDXContactSheetDocument& doc);

}  // namespace browser
