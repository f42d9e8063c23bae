// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet settings kept between runs: the book-binding margin, the grid
// colour and the stroke colour of the traced characters.
//
// They are stored as the INI file "app.dat" in the user's own configuration
// folder, because the program data folder cannot be written once the
// program is installed. A copy there without a file of the user's own gives
// the starting values.
#pragma once

#include <cstddef>
#include <string>

#include "helper/pdfWriter.h"
#include "helper/pinyin/pinyinStyle.h"
#include "helper/utils.h"

namespace rariro {

struct Settings {
    bool BookBinding = false;
    // With BookBinding: printed on both sides, so even pages have the
    // margin on the right.
    bool DuplexBinding = false;
    // The pupil's 姓名/班级/日期 line on every sheet.
    bool NameLine = true;
    RGB GridColor = gridColorBlue;
    RGB StrokeColor = defaultStrokeColor;
    // How the sheets print pinyin: 本音 (the default) or 课文.
    PinyinStyle PinyinConvention = PinyinStyle::Dictionary;
    // 检查更新: the window asks the maker's server for a newer version when
    // it starts (see helper/upgrade.h for what turns that off besides).
    bool UpdateCheck = true;
};

// The settings of this run: loaded by InitSettings, changed by SaveSettings.
// Sheets take copies of the colours.
extern Settings settings;

// The grid colours the settings dialog offers, by index: 0 black, 1 blue
// (the default), 2 red.
inline constexpr RGB gridColorTable[3] = {gridColorBlack, gridColorBlue, gridColorRed};

// "<per-user configuration folder>/app.dat" (QStandardPaths::AppConfigLocation,
// so the application's organisation and name must be set before).
std::string SettingsFilePath();

// Loads `settings` from SettingsFilePath(), or from "<program data
// folder>/app.dat" when the user has no file yet. Never fails and never
// writes: a missing or unreadable file gives the defaults.
void InitSettings();

// InitSettings with the two files given: `file` is the one later saves go
// to; `seed` is read instead while `file` does not exist (empty: none).
void InitSettingsFrom(const std::string& file, const std::string& seed);

// The settings file holds a few short keys; a larger file is not ours and is
// never handed to the INI parser (which reads any size, and blocks on a FIFO).
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// The settings an INI file holds. Keys "bookBinding" (bool, default false),
// "duplexBinding" (bool, default false), "nameLine" (bool, default true),
// "gridColorR/G/B" and "strokeColorR/G/B" (integers, defaults the default
// colours), "pinyinStyle" ("dictionary" for 本音, "textbook" for 课文; any
// other value gives 本音), "updateCheck" (bool, default true). A value that is no integer counts as 0; a component outside
// 0-255 resets its whole colour to the default. A missing file gives the
// defaults.
Settings ReadSettingsFile(const std::string& path);

// Makes `s` the settings of this run and writes all eleven keys to the file
// InitSettings chose, whole (a new file renamed over the old one; its
// folder is made when missing; whatever else the old file held is dropped).
// Returns an empty string when the
// file was written, else a message naming the file and why it could not be;
// the old file then stays as it was and the settings hold for this run only.
std::string SaveSettings(const Settings& s);

// Which grid colour the settings dialog shows as chosen for `current`, as
// an index of gridColorTable: red when any component equals red's, else
// black when any component is 0, else blue.
int PreselectedGridColor(const RGB& current);

// Whether the settings dialog shows the gray stroke as chosen for
// `current`: when any component equals gray's (150).
bool PreselectsGrayStroke(const RGB& current);

}  // namespace rariro
