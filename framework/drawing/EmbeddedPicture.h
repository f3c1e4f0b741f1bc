#pragma once
// A PNG picture compiled into a module, read into a toolkit image.

#include <wx/image.h>

#include <cstddef>

// An image that is not IsOk() when the bytes are no PNG picture.
wxImage LoadEmbeddedPicture(const unsigned char* bytes, size_t size);
