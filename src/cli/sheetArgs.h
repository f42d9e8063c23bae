// SPDX-License-Identifier: GPL-3.0-or-later
// The options of one sheet, as `rariro-cli sheet` takes them. The batch
// command reads each job into the same options, so a job means exactly
// what the same options on the command line mean.
#pragma once

#include <string>
#include <vector>

#include "cli/commands.h"
#include "helper/sheet.h"

// The most --max-pages allows (the sheet's and the batch's): beyond it a
// text keeps the machine busy for hours.
constexpr int kMaxPagesCap = 1000000;

struct SheetArgs {
    rariro::SheetRequest req;
    std::string out;      // -o
    std::string preview;  // --preview, empty when none
    std::vector<std::string> notes;  // what to tell before writing ("Read [f] as GB18030.")
    std::vector<std::string> inputs;  // the files named as inputs (--text-file, --dict)
    std::string textFile;             // --text-file still to be read (SheetArgsOptions::deferTextFile)
    int maxPages = 1000;
};

struct SheetArgsOptions {
    bool stdinAllowed = true;    // `--text-file -` reads standard input
    // --text-file and --dict are only checked to be readable files: the
    // caller first sees where they are; FinishSheetArgs reads the text, the
    // caller checks the word list (loadDictOption).
    bool deferTextFile = false;
    bool checkFolders = true;    // the output folders must exist and be writable
    bool needOutput = true;      // -o must be given (the server answers with the sheet instead)
    bool maxPagesOption = true;  // --max-pages may be given (else refused: the limit is maxPages)
    // The limit of pages unless --max-pages says otherwise: far more than
    // anyone prints, far less than would keep the machine busy for minutes.
    int maxPages = 1000;
};

struct SheetArgsError {
    int status = 0;  // 2: the options are wrong; 1: they are right but cannot be used (a text file unreadable, an empty text)
    std::string message;
    bool overLimit = false;  // the sheet would have more pages than the limit
};

// The usage text of the sheet options.
const char* SheetArgsUsage();

// Reads KIND and the options that follow it, checks them as `sheet` does
// (an output path that is a regular file or nothing yet, in a folder that
// exists, a preview that is another file, no output over an input, a text
// for all but arithmetic sheets and at most 8 MB, a template that exists,
// at most --max-pages pages) and fills `out`. Returns false with `err`
// filled otherwise.
bool ParseSheetArgs(const CliArgs& args, const SheetArgsOptions& options, SheetArgs& out, SheetArgsError& err);

// With a deferred --text-file: reads it and makes the checks of the text
// that ParseSheetArgs left out.
bool FinishSheetArgs(SheetArgs& sheet, SheetArgsError& err);
