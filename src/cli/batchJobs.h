// The job list of `rariro-cli batch`: one JSON object a line, each one
// sheet. A job's members are the options of `rariro-cli sheet` without
// their dashes ("template", "title", "text", "text-file" or "text_file",
// "font", "blank", "level", "pages", "binding", "grid-color",
// "stroke-color", "preview"), plus "kind" and "output" (or "o"). Values are
// strings, whole numbers, true for "binding", or [R, G, B] for a colour.
// Blank lines and lines starting with '#' are skipped.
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

// Reads the job lines. Every line that does not make a job is reported as
// a failure naming its line number; so is a job whose output another job
// already writes.
void ParseBatchJobs(const std::string& text, std::vector<BatchJob>& jobs, std::vector<BatchFailure>& failures);
