// SPDX-License-Identifier: GPL-3.0-or-later
// One sheet described as a JSON object: the members are the options of
// `rariro-cli sheet` without their dashes ("template", "title", "text",
// "words", "grid-color" ...), plus "kind". The batch command reads each line
// of a job file with it, the server each request's body, so a key means the
// same wherever it comes from. Values are strings, whole numbers, true or
// false for the options that take no value, or [R, G, B] for a colour.
//
// The object is data from someone else, so it is read strictly: a key given
// twice, a number that is not a whole number in range, a NUL or a broken
// character in a string, and "max-pages" (the caller's limit, not the
// job's) are refused. Where the reader's files are not the sender's (the
// server), the keys that name files are refused as well.
#pragma once

#include <cstddef>
#include <string>

#include "cli/commands.h"

struct JobKeyRules {
    // Whether "output" ("o"), "preview", "text-file" and "dict" may be given.
    bool pathsAllowed = true;
};

// Whether `key` (dashes or underscores) names a file.
bool IsPathJobKey(const std::string& key);

// The object in `json` as the arguments of `rariro-cli sheet` (KIND first);
// false with `why` set (in English) when it is not a job.
bool JobArgs(const std::string& json, const JobKeyRules& rules, CliArgs& args, std::string& why);
