#pragma once
// Names of the temporary files of safe saves, and the removal of those that a
// killed process left behind. A save holds flock on its temporary file for
// as long as it runs, so a file of ours that can be locked has no process.

#include <string>

namespace platform {

// "<folder>/<prefix><pid>-XXXXXX.tmp" with six random letters and digits.
std::string NewSaveTempPath(const std::string& folder, const std::string& prefix);

// True for a name NewSaveTempPath makes with this prefix, of any process.
bool IsSaveTempName(const std::string& name, const std::string& prefix);

// Removes the regular files in `folder` that carry such names, belong to this
// user and are locked by no process. Failures are ignored.
void RemoveAbandonedSaveTemps(const std::string& folder, const std::string& prefix);

}  // namespace platform
