// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper/version.h"

namespace rariro {

const char* ProgramVersion() { return RARIRO_VERSION; }

std::string VersionText(const std::string& program) {
    return program + " " + RARIRO_VERSION +
           "\n"
           "Copyright (C) 2026 The Rariro project\n"
           "License GPL-3.0-or-later: GNU GPL version 3 or later <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law. The fonts and data it\n"
           "ships keep their own licences (/usr/share/doc/rariro/copyright).\n";
}

}  // namespace rariro
