#pragma once
// Reading a dialog's edit as a number the strict way a check at OK does:
// the whole text, blanks around it allowed; and the prompt that refuses it.

#include <optional>
#include <string>

std::optional<long> ParseWholeNumber(const std::string& text);
std::optional<double> ParseNumber(const std::string& text);
bool WholeNumberWithin(const std::string& text, long min, long max);

// "Please enter an integer between 1 and 9."
std::string IntegerRangePrompt(long min, long max);
