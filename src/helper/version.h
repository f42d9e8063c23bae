// SPDX-License-Identifier: GPL-3.0-or-later
// The program's version and licence, as both programs state them.
#pragma once

#include <string>

namespace rariro {

// The one version string of the programs, their package and manual pages
// ("0.0.6~beta": "~" sorts a beta before its release).
const char* ProgramVersion();

// What `--version` prints: "<program> <version>", then the copyright and
// the licence.
std::string VersionText(const std::string& program);

}  // namespace rariro
