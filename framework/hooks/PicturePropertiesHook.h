#pragma once
// The picture properties window as the image document reaches it: the
// browser draws the window, the shell installs it here, the editor calls it.

#include <functional>

class PictureProperties;

// Shows the values; true, with the edited comment put into them, when the
// window was closed with a changed comment.
using PicturePropertiesWindow = std::function<bool(PictureProperties& values, bool commentReadOnly)>;

// An empty function removes the window. User-interface thread only.
void SetPicturePropertiesWindow(PicturePropertiesWindow window);
bool HasPicturePropertiesWindow();
// False when no window is installed.
bool ShowPicturePropertiesWindow(PictureProperties& values, bool commentReadOnly);
