// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up steps around the main window: the display check, the
// application's identity, centring the window and the program data checks.
#pragma once

#include <QString>

class QCoreApplication;
class QWidget;

namespace rariro {

// Whether Qt can find a screen: a platform was chosen explicitly
// (`qtPlatform`, the value of QT_QPA_PLATFORM) or an X11 or Wayland display
// is named. Null or empty arguments count as unset.
bool HaveDisplay(const char* qtPlatform, const char* x11Display, const char* waylandDisplay);

// Sets organisation name (the maker's domain), application name "Rariro字帖"
// and application version (ProgramVersion()); these need no application object
// yet (the log's folder is named after them).
void SetApplicationNames();

// SetApplicationNames and the program icon, on the running application.
void SetApplicationIdentity();

// Fits `window` into the available area of its screen (the screen less
// task bars and panels), frame included, and moves it to the middle of
// that area. Before the window is shown its frame is not known yet and
// windowTitleAllowance pixels are kept for a title bar; called again once
// it is shown, the real frame counts.
inline constexpr int windowTitleAllowance = 32;
void CenterWindow(QWidget& window);

// A warning box without parent, titled with the application name, with one
// Close button; returns when the user closes it.
void ShowStartupError(const QString& text);

// Checks the program data folder and opens the character database
// ("res10.dat" in that folder). On a failure shows a box naming the folder
// or the file with the reason, and returns false.
bool OpenCharacterDatabase();

// Loads Qt's own Chinese translations ("qtbase_zh_CN" from Qt's
// translations folder, else from `extraFolder`) into the application, so
// that every standard dialog and button reads Chinese whatever the
// locale. Returns whether they were found.
bool InstallChineseTranslations(QCoreApplication& app, const QString& extraFolder = QString());

// Makes sure the window's own texts can be read: without any system font
// for Chinese, the program's own sans face (from `fontFolder`) becomes the
// application font. Only when that fails too is the user told, once per
// user (a box in Chinese and English: the Chinese may not show). Returns
// what was done: "system", "bundled" or "warned".
QString EnsureChineseUiFont(const QString& fontFolder);

// What is wrong with the settings file at `path`, in Chinese, or an empty
// string when it reads cleanly or does not exist: a file that is no INI
// text (random bytes), one cut short (a last line without its end, a colour
// with only some of its three values), a file Qt cannot parse,
// a colour value that is no integer or outside 0-255, a book-binding value
// that is not true or false.
QString SettingsFileProblem(const QString& path);
// The part of SettingsFileProblem that looks at the text itself: not UTF-8
// text, a line that is no "key=value", "[section]" or comment, a last line
// without its end (a write cut short).
QString SettingsTextProblem(const QString& path);

// After InitSettings: makes the loaded colours the ones the settings dialog
// offers (the one it would show as chosen), so that the dialog and the
// sheets always agree; and when the user's settings file could not be
// read, says so once (a warning box) and rewrites it whole with those
// values. Returns the warning shown, or an empty string.
QString RepairSettings();

}  // namespace rariro
