// The start-up steps around the main window: the display check, the
// application's identity, centring the window and the program data checks.
#pragma once

#include <QString>

class QWidget;

namespace rariro {

// Whether Qt can find a screen: a platform was chosen explicitly
// (`qtPlatform`, the value of QT_QPA_PLATFORM) or an X11 or Wayland display
// is named. Null or empty arguments count as unset.
bool HaveDisplay(const char* qtPlatform, const char* x11Display, const char* waylandDisplay);

// Sets organisation name (the maker's domain), application name "Rariro字帖"
// and application version "0.0.6 BETA" and the program icon on the running
// application.
void SetApplicationIdentity();

// Moves `window` to the middle of the available area of its screen: only
// the area's width and height count, its origin is not added.
void CenterWindow(QWidget& window);

// A warning box without parent, titled with the application name, with one
// Close button; returns when the user closes it.
void ShowStartupError(const QString& text);

// Checks the program data folder and opens the character database
// ("res10.dat" in that folder). On a failure shows a box naming the folder
// or the file with the reason, and returns false.
bool OpenCharacterDatabase();

}  // namespace rariro
