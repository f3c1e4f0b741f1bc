#pragma once
// The two text forms of a property value: the plain text of the value, and the
// display text, which names the known values of the properties it knows.

#include "fileformats/TagEntry.h"
#include "imagecore/base/TextString.h"

// The plain text of the entry's value: an ASCII or UNDEFINED value as text
// (UNDEFINED up to a first zero byte), any other type element by element,
// joined by ", ". Empty for an entry of count 0 or without a value. Numbers
// are written the same way whatever the user's locale.
void FormatTagValue(const TagEntry& entry, TextString& out);

// The display text: the name of a known value of a known property, the
// other-value text for a value it does not know (or an entry of another type
// or count), the text itself for the text properties; otherwise, and when a
// text is missing, the plain text of the value. A text (ASCII or UNDEFINED)
// is shown without its trailing blanks.
void FormatTagDisplayText(const TagEntry& entry, TextString& out);
