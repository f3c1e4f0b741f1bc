#pragma once
// The lines of a text: ended by a carriage return, begun after a line
// feed, so "a\r\n\r\nb" has three lines, the middle one empty.

#include <string>
#include <vector>

int LineCount(const std::string& text);
std::string GetLine(const std::string& text, int index);
std::vector<std::string> SplitLines(const std::string& text);
