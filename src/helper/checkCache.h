// SPDX-License-Identifier: GPL-3.0-or-later
// Remembering which version of a file passed a slow check, so the check runs
// once per version instead of at every start: a file is taken to be the same
// version while its size, modification time, change time, device and inode
// stay the same (the change time cannot be set back by hand, so a file
// edited and given its old modification time again is checked anew). Only
// passes are kept; a file that failed is checked again every time.
//
// The notes live in the user's cache folder ($XDG_CACHE_HOME or ~/.cache),
// in rariro.app/Rariro字帖/ like the settings and the log, one small file per
// checked path (the old folder ~/.cache/rariro is emptied as notes are
// written anew). A note that cannot be read or written only means the check
// runs again.
#pragma once

#include <string>

namespace rariro {

// The version of the file at `path` (size, times, identity) as text; empty
// when it cannot be read.
std::string FileVersion(const std::string& path);

// Whether the check named `check` passed for this version of `path` before.
bool CheckPassedBefore(const std::string& check, const std::string& path, const std::string& version);

// Notes that `check` passed for `version` of `path`.
void RememberCheckPassed(const std::string& check, const std::string& path, const std::string& version);

}  // namespace rariro
