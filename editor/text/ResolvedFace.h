#pragma once
// The installed face that fontconfig draws for a face name, such as
// "Liberation Serif" for "Times New Roman"; the name itself when fontconfig
// has no answer.

#include <string>

std::string ResolvedFace(const std::string& face);
