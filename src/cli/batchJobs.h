// SPDX-License-Identifier: GPL-3.0-or-later
// The job list of `rariro-cli batch`: one JSON object a line, each one
// sheet. A job's members are the options of `rariro-cli sheet` without
// their dashes ("template", "title", "subtitle", "text", "text-file" or
// "text_file", "font", "blank", "level", "pages", "answers", "seed",
// "binding", "grid-color", "stroke-color", "pinyin-style", "dict", "words",
// "preview"), plus "kind" and "output" (or "o"), read by JobArgs
// (cli/jobKeys.h), which rariro-server shares. Blank lines and lines
// starting with '#' are skipped.
//
// A job file is data from someone else (teachers exchange them), so it is
// read strictly (see jobKeys.h), and a line longer than a text may be is
// refused. Its input files and outputs must lie below the current folder
// or the job file's folder unless the batch allows more.
#pragma once

#include <string>
#include <vector>

#include "cli/sheetArgs.h"

struct BatchJob {
    int line = 0;  // from 1
    SheetArgs sheet;
};

struct BatchFailure {
    int line = 0;
    std::string output;  // empty when the line did not make a job
    std::string message;
};

struct BatchContext {
    // Folders (absolute, links resolved) that inputs and outputs must lie
    // below; empty: anywhere.
    std::vector<std::string> roots;
    int maxPages = 1000;
    bool makeFolders = true;  // make the output folders that are missing (below a root)
    std::string jobFile;      // the job file itself, which no job may write over; empty for standard input
};

// Reads the job lines. Every line that does not make a job is reported as
// a failure naming its line number; so is a job whose output (or preview)
// is the same file as another job's, however it is spelled, or one of the
// batch's input files. The texts of "text-file" are not read yet.
void ParseBatchJobs(const std::string& text, const BatchContext& context, std::vector<BatchJob>& jobs,
                    std::vector<BatchFailure>& failures);
