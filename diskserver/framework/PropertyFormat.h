#pragma once
// The host's format texts for picture properties.

class TextString;

// Formats with a caller's format text that may hold only integer
// conversions (d, i, u, x, X, with flags and widths) and "%%"; false for any
// other, so an outside format can never read what was not passed.
bool FormatIntegers(TextString& out, const TextString& format, int a, int b = 0);
