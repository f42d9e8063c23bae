// Subcommands of rariro-cli. Each takes the arguments after its name and
// returns the process exit status: 0 success, 1 the work failed (message on
// standard error), 2 usage error.
#pragma once

#include <string>
#include <vector>

using CliArgs = std::vector<std::string>;

int cmdSheet(const CliArgs& args);
int cmdBatch(const CliArgs& args);
int cmdFonts(const CliArgs& args);
int cmdSample(const CliArgs& args);
int cmdRender(const CliArgs& args);
int cmdPinyin(const CliArgs& args);
int cmdInfo(const CliArgs& args);
