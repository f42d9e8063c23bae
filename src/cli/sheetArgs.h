// The options of one sheet, as `rariro-cli sheet` takes them. The batch
// command reads each job into the same options, so a job means exactly
// what the same options on the command line mean.
#pragma once

#include <string>
#include <vector>

#include "cli/commands.h"
#include "helper/sheet.h"

struct SheetArgs {
    rariro::SheetRequest req;
    std::string out;      // -o
    std::string preview;  // --preview, empty when none
    std::vector<std::string> notes;  // what to tell before writing ("Read [f] as GB18030.")
};

struct SheetArgsError {
    int status = 0;  // 2: the options are wrong; 1: they are right but cannot be used (a text file unreadable, an empty text)
    std::string message;
};

// The usage text of the sheet options.
const char* SheetArgsUsage();

// Reads KIND and the options that follow it, checks them as `sheet` does
// (an output path that is a regular file or nothing yet, a preview that is
// another file, a text for all but arithmetic sheets and at most 8 MB, a
// template that exists, at most --max-pages pages) and fills `out`. `--text-file -` reads standard input only when
// `stdinAllowed`. Returns false with `err` filled otherwise.
bool ParseSheetArgs(const CliArgs& args, bool stdinAllowed, SheetArgs& out, SheetArgsError& err);
