// SPDX-License-Identifier: GPL-3.0-or-later
// SIGINT, SIGTERM and SIGHUP for the command-line tool. By default a signal
// ends the process as it would have, but first removes the temporary file
// of any write under way, so an interrupted run leaves no hidden
// ".NAME.XXXXXXXX" behind and never a half-written output.
#pragma once

#include <atomic>

// Installs the handlers (once, at start-up).
void InstallSignalHandlers();

// From now on the first signal only asks the work to stop (see
// StopRequested): for `batch`, which then finishes cleanly and lists what
// was written. A second signal ends the process as above.
void StopOnSignal();

// Set once a signal asked the work to stop; the signal number, 0 when none.
const std::atomic<bool>& StopRequested();
int StopSignal();
