// SPDX-License-Identifier: GPL-3.0-or-later
// One request's sheet made on the job runner, within a time limit: the
// whole PDF, or one page as the preview's PNG. The handler waits for it;
// past the deadline the work is told to stop (between pages) and the
// request fails as too slow.
#pragma once

#include <chrono>
#include <string>

#include "helper/sheet.h"

struct SheetWorkResult {
    enum class Status { Done, Failed, NoSuchPage, TimedOut };
    Status status = Status::Failed;
    std::string bytes;    // the PDF or the PNG, when Done
    std::string message;  // why it failed (a core message), when Failed
};

// Writes the sheet into a file of `folder` (a private folder of the
// server's), reads it back and removes it.
SheetWorkResult MakeSheetPdf(const rariro::SheetRequest& req, const std::string& folder,
                             std::chrono::steady_clock::time_point deadline);

// Page `page` (from 0) as the preview's PNG.
SheetWorkResult MakeSheetPng(const rariro::SheetRequest& req, int page, std::chrono::steady_clock::time_point deadline);
