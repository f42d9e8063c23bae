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

// A wrong command line: the reason, and where to read how it goes, as
// coreutils and git do ("rariro-cli sheet: missing KIND" then "Try
// 'rariro-cli sheet --help'"); the whole usage would scroll the reason
// away. `command` is empty for rariro-cli itself. Returns 2.
inline int UsageError(const std::string& command, const std::string& why) {
    const std::string name = command.empty() ? "rariro-cli" : "rariro-cli " + command;
    std::fprintf(stderr, "%s: %s\nTry '%s --help'\n", name.c_str(), why.c_str(), name.c_str());
    return 2;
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
