// SPDX-License-Identifier: GPL-3.0-or-later
// Subcommands of rariro-cli. Each takes the arguments after its name and
// returns the process exit status: 0 success, 1 the work failed (message on
// standard error), 2 usage error.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "helper/messages.h"

using CliArgs = std::vector<std::string>;

// Writes a message (after `prefix`, kept as it is) and a line break to
// standard error in the language of the messages locale (Chinese under zh_*,
// else English).
inline void Say(const std::string& message, const char* prefix = "") {
    std::fprintf(stderr, "%s%s\n", prefix, rariro::LocalMessage(message).c_str());
}

int cmdSheet(const CliArgs& args);
int cmdBatch(const CliArgs& args);
int cmdFonts(const CliArgs& args);
int cmdSample(const CliArgs& args);
int cmdRender(const CliArgs& args);
int cmdPinyin(const CliArgs& args);
int cmdInfo(const CliArgs& args);

namespace rariro {
struct PinyinOptions;
}
// Loads the word list of --dict FILE into *options; false (bad lines reported
// with their numbers on standard error) when the file has any bad line.
bool loadDictOption(const std::string& path, rariro::PinyinOptions* options);
