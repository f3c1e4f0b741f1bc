#pragma once
// Runs the work of a toolkit event handler so that nothing it throws leaves
// the handler: a failure is shown in a message box instead.

#include <functional>

// False when the work failed with an exception.
bool RunGuarded(const std::function<void()>& work);
