// The program's levelled logger: debug level, lines appended to a file in the
// user's state folder, standard error when that file cannot be opened.
#pragma once

#include <string>

namespace rariro {

// The log file's name.
inline constexpr const char* logFileName = "vev.log";

// "$XDG_STATE_HOME/rariro/vev.log", else "$HOME/.local/state/rariro/vev.log"
// (relative values are ignored, as the XDG rules ask); makes the rariro folder
// when missing. Without either variable: "vev.log" in the working directory.
std::string LogFilePath();

// Makes the process-wide default spdlog logger log at debug level, appending
// to `path` (created with permission 0666, less the umask, when missing) and
// flushing every line. When the file cannot be opened the logger writes to
// standard error instead and logs the info line "Failed to log to file, using
// default stderr". Returns true when the file is in use. Never throws.
bool InitLogger(const std::string& path = LogFilePath());

}  // namespace rariro
