#pragma once
// Whether the print system has a default printer: CUPS is asked through
// `lpstat -d`, as the generic print dialogs ask it for their printer list.

#include <string>
#include <string_view>

namespace framework {

// The default destination named in the output of `lpstat -d`; empty when the
// output names none.
std::string DefaultDestinationIn(std::string_view lpstatOutput);

// The print system's default printer; empty when none is set or the print
// system does not answer.
std::string DefaultPrinterName();

}  // namespace framework
